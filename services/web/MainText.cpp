#include "services/web/MainText.h"

#include <gumbo.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <memory>
#include <string_view>

namespace quillwork {
namespace {

using GumboOutputPtr = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

GumboOutputPtr parse(const QByteArray& utf8)
{
    return GumboOutputPtr(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), static_cast<size_t>(utf8.size())),
        [](GumboOutput* output) { gumbo_destroy_output(&kGumboDefaultOptions, output); });
}

bool hasClass(const GumboElement& element, std::string_view wanted)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, "class");
    if (!attribute) {
        return false;
    }
    const QStringList classes =
        QString::fromUtf8(attribute->value).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return classes.contains(QLatin1String(wanted.data(), static_cast<qsizetype>(wanted.size())));
}

// The first element in document order (depth first, parents before children) that the predicate accepts.
template <typename Predicate> const GumboNode* findFirst(const GumboNode* node, const Predicate& accepts)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
        return nullptr;
    }
    if (node->type == GUMBO_NODE_ELEMENT && accepts(node->v.element)) {
        return node;
    }
    const GumboVector& children =
        node->type == GUMBO_NODE_ELEMENT ? node->v.element.children : node->v.document.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        if (const GumboNode* found = findFirst(static_cast<const GumboNode*>(children.data[i]), accepts)) {
            return found;
        }
    }
    return nullptr;
}

bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_FIGCAPTION:
        return true;
    default:
        return false;
    }
}

// Text a reader sees: scripts and style sheets are not text, and block boundaries separate words.
void appendText(const GumboNode* node, QString& out)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    case GUMBO_NODE_WHITESPACE:
        out += QString::fromUtf8(node->v.text.text);
        return;
    case GUMBO_NODE_ELEMENT: {
        const GumboTag tag = node->v.element.tag;
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE) {
            return;
        }
        const bool block = isBlock(tag);
        if (block) {
            out += QLatin1Char(' ');
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned int i = 0; i < children.length; ++i) {
            appendText(static_cast<const GumboNode*>(children.data[i]), out);
        }
        if (block) {
            out += QLatin1Char(' ');
        }
        return;
    }
    default:
        return;
    }
}

QString normalisedText(const GumboNode* element)
{
    QString text;
    appendText(element, text);
    return text.simplified();
}

} // namespace

std::optional<QString> extractMainText(const QString& html)
{
    const GumboOutputPtr output = parse(html.toUtf8());
    const GumboNode* document = output->document;

    if (const GumboNode* article =
            findFirst(document, [](const GumboElement& element) { return element.tag == GUMBO_TAG_ARTICLE; })) {
        return normalisedText(article);
    }
    static constexpr std::array<std::string_view, 3> classes{"content", "post", "article"};
    for (const std::string_view wanted : classes) {
        if (const GumboNode* found =
                findFirst(document, [wanted](const GumboElement& element) { return hasClass(element, wanted); })) {
            return normalisedText(found);
        }
    }
    if (const GumboNode* body =
            findFirst(document, [](const GumboElement& element) { return element.tag == GUMBO_TAG_BODY; })) {
        return normalisedText(body);
    }
    return std::nullopt;
}

} // namespace quillwork

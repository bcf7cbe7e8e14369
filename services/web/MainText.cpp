#include "services/web/MainText.h"

#include <gumbo.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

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

const GumboVector* childrenOf(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
        return &node->v.element.children;
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    default:
        return nullptr;
    }
}

// The first element in document order (depth first, parents before children) that the predicate accepts. Walks
// with a stack of its own: a page decides how deep the tree is.
template <typename Predicate> const GumboNode* findFirst(const GumboNode* root, const Predicate& accepts)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_ELEMENT && accepts(node->v.element)) {
            return node;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
            continue;
        }
        const GumboVector& children = *childrenOf(node);
        for (unsigned int i = children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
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

// Text a reader sees: scripts and style sheets are not text, and block boundaries separate words. Walks with a
// stack of its own; a null entry stands for the space after a block.
void appendText(const GumboNode* root, QString& out)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (!node) {
            out += QLatin1Char(' ');
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            out += QString::fromUtf8(node->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboTag tag = node->v.element.tag;
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE) {
                break;
            }
            if (isBlock(tag)) {
                out += QLatin1Char(' ');
                pending.push_back(nullptr);
            }
            const GumboVector& children = node->v.element.children;
            for (unsigned int i = children.length; i > 0; --i) {
                pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
            }
            break;
        }
        default:
            break;
        }
    }
}

// Elements whose start tag opens nothing to nest in: void elements, and those whose end tag may be left out (the
// next one of their kind closes them), so a long list without end tags is not deep.
bool neverNests(QStringView name)
{
    static const QStringList names{
        QStringLiteral("area"),     QStringLiteral("base"),  QStringLiteral("br"),     QStringLiteral("col"),
        QStringLiteral("embed"),    QStringLiteral("hr"),    QStringLiteral("img"),    QStringLiteral("input"),
        QStringLiteral("link"),     QStringLiteral("meta"),  QStringLiteral("param"),  QStringLiteral("source"),
        QStringLiteral("track"),    QStringLiteral("wbr"),   QStringLiteral("keygen"), QStringLiteral("p"),
        QStringLiteral("li"),       QStringLiteral("dt"),    QStringLiteral("dd"),     QStringLiteral("option"),
        QStringLiteral("optgroup"), QStringLiteral("tr"),    QStringLiteral("td"),     QStringLiteral("th"),
        QStringLiteral("thead"),    QStringLiteral("tbody"), QStringLiteral("tfoot"),  QStringLiteral("colgroup"),
        QStringLiteral("caption"),  QStringLiteral("rb"),    QStringLiteral("rt"),     QStringLiteral("rtc"),
        QStringLiteral("rp"),       QStringLiteral("html"),  QStringLiteral("head"),   QStringLiteral("body")};
    return names.contains(name, Qt::CaseInsensitive);
}

QString normalisedText(const GumboNode* element)
{
    QString text;
    appendText(element, text);
    return text.simplified();
}

// Text elements whose content is not markup: their "<" opens no tag.
bool holdsRawText(QStringView name)
{
    return name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("textarea"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool nestsTooDeeply(QStringView html)
{
    int depth = 0;
    qsizetype i = 0;
    const qsizetype size = html.size();
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-'); };
    while ((i = html.indexOf(QLatin1Char('<'), i)) >= 0) {
        ++i;
        if (i >= size) {
            break;
        }
        if (html.sliced(i).startsWith(QLatin1String("!--"))) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 3);
            i = end < 0 ? size : end + 3;
            continue;
        }
        const bool closing = html.at(i) == QLatin1Char('/');
        const qsizetype nameStart = closing ? i + 1 : i;
        if (nameStart >= size || !html.at(nameStart).isLetter()) {
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isNameChar(html.at(nameEnd))) {
            ++nameEnd;
        }
        const QStringView name = html.sliced(nameStart, nameEnd - nameStart);
        const qsizetype tagEnd = html.indexOf(QLatin1Char('>'), nameEnd);
        if (tagEnd < 0) {
            break;
        }
        i = tagEnd + 1;
        if (neverNests(name)) {
            continue;
        }
        if (closing) {
            depth = std::max(0, depth - 1);
            continue;
        }
        if (html.at(tagEnd - 1) == QLatin1Char('/')) {
            continue; // self-closing
        }
        if (holdsRawText(name)) {
            const qsizetype end = html.indexOf(QStringLiteral("</") + name.toString(), i, Qt::CaseInsensitive);
            i = end < 0 ? size : end;
            continue;
        }
        if (++depth > maximumMarkupDepth) {
            return true;
        }
    }
    return false;
}

std::optional<QString> extractMainText(const QString& html)
{
    if (nestsTooDeeply(html)) {
        return std::nullopt;
    }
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

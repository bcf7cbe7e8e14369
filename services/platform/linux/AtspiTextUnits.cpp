#include "services/platform/linux/AtspiTextUnits.h"

#include <QList>

namespace quillwork {

namespace {

constexpr char16_t byteOrderMark = 0xFEFF;

int lengthIn(AtspiTextUnits::Counting counting, const QString& text)
{
    switch (counting) {
    case AtspiTextUnits::Counting::codePoints:
        return int(text.toUcs4().size());
    case AtspiTextUnits::Counting::utf16Units:
        return int(text.size());
    case AtspiTextUnits::Counting::utf8Bytes:
        return int(text.toUtf8().size());
    }
    return int(text.size());
}

} // namespace

AtspiTextUnits::AtspiTextUnits(Counting offsets, Counting insertion, bool padsBeyondBmp, bool trustsSelectionOffsets,
                               bool editsTakeEffect)
    : m_offsets(offsets)
    , m_insertion(insertion)
    , m_padsBeyondBmp(padsBeyondBmp)
    , m_trustsSelectionOffsets(trustsSelectionOffsets)
    , m_editsTakeEffect(editsTakeEffect)
{}

AtspiTextUnits AtspiTextUnits::forApplication(QByteArrayView toolkitName, QByteArrayView applicationName)
{
    const QByteArray toolkit = toolkitName.toByteArray().toLower();
    const QByteArray application = applicationName.toByteArray().toLower();
    if (toolkit.startsWith("qt")) {
        return {Counting::utf16Units, Counting::utf16Units, false};
    }
    if (toolkit == "gecko") {
        // Its padded text counts one character per UTF-16 unit of the real text.
        return {Counting::utf16Units, Counting::utf8Bytes, true, true, false};
    }
    if (application.contains("soffice") || application.contains("libreoffice")) {
        return {Counting::utf16Units, Counting::utf8Bytes, false};
    }
    if (toolkit == "chromium") {
        return {Counting::codePoints, Counting::utf8Bytes, false, false};
    }
    // GTK and the toolkits that follow its ATK bridge.
    return {Counting::codePoints, Counting::utf8Bytes, false};
}

int AtspiTextUnits::offsetLength(const QString& text) const
{
    return lengthIn(m_offsets, text);
}

int AtspiTextUnits::insertLength(const QString& text) const
{
    return lengthIn(m_insertion, text);
}

QString AtspiTextUnits::userText(const QString& exposed) const
{
    if (!m_padsBeyondBmp) {
        return exposed;
    }
    QString text;
    text.reserve(exposed.size());
    for (qsizetype i = 0; i < exposed.size(); ++i) {
        // A low surrogate ends a character beyond the plane; the mark right after it is padding, nothing the user
        // typed.
        if (exposed[i] == byteOrderMark && i > 0 && exposed[i - 1].isLowSurrogate()) {
            continue;
        }
        text.append(exposed[i]);
    }
    return text;
}

} // namespace quillwork

#include "vectorvault/tokenizers/BertCharacterTable.h"

#include <QChar>
#include <QList>
#include <QString>

namespace vectorvault {
namespace {

bool isIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF) ||
           (c >= 0x2A700 && c <= 0x2B73F) || (c >= 0x2B740 && c <= 0x2B81F) || (c >= 0x2B920 && c <= 0x2CEAF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

bool isRemoved(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return false;
    if (c == 0 || c == 0xFFFD)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

// The Unicode White_Space characters that are not controls (the controls among them are removed first).
bool isWhitespace(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\r':
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isPunctuation(char32_t c)
{
    if (c < 0x80)
        return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

const BertCharacterTable& BertCharacterTable::instance()
{
    static const BertCharacterTable table;
    return table;
}

BertCharacterTable::BertCharacterTable()
{
    m_entries.reserve(tableEnd);
    m_outputs.reserve(tableEnd + 4096);
    for (char32_t c = 0; c < tableEnd; ++c)
        addEntry(c);
}

bool BertCharacterTable::isRemovedBeyondTable(char32_t codePoint)
{
    return isRemoved(codePoint) || QChar::category(codePoint) == QChar::Mark_NonSpacing;
}

void BertCharacterTable::addEntry(char32_t codePoint)
{
    const auto offset = static_cast<std::uint32_t>(m_outputs.size());
    if (isRemoved(codePoint)) {
        // nothing
    } else if (isWhitespace(codePoint)) {
        m_outputs.push_back({Kind::Space, U' '});
    } else if (isIdeograph(codePoint)) {
        // Compatibility ideographs decompose to their unified form.
        const QString decomposed = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_D);
        m_outputs.push_back({Kind::Space, U' '});
        m_outputs.push_back({Kind::Punctuation, decomposed.at(0).isHighSurrogate()
                                                    ? QChar::surrogateToUcs4(decomposed.at(0), decomposed.at(1))
                                                    : decomposed.at(0).unicode()});
        m_outputs.push_back({Kind::Space, U' '});
    } else {
        // Accents are stripped from the canonical decomposition before lower-casing, as the reference does.
        const bool decomposes = QChar::decompositionTag(codePoint) == QChar::Canonical;
        const QString decomposed = decomposes
                                       ? QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_D)
                                       : QString::fromUcs4(&codePoint, 1);
        for (const char32_t part : decomposed.toUcs4()) {
            if (QChar::category(part) == QChar::Mark_NonSpacing)
                continue;
            const char32_t lower = QChar::toLower(part);
            const Kind kind = isPunctuation(lower) ? Kind::Punctuation : isWhitespace(lower) ? Kind::Space : Kind::Word;
            m_outputs.push_back({kind, lower});
        }
    }
    m_entries.push_back({offset, static_cast<std::uint32_t>(m_outputs.size()) - offset});
}

} // namespace vectorvault

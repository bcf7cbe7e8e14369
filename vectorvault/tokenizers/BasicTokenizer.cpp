#include "vectorvault/tokenizers/BasicTokenizer.h"

namespace vectorvault {
namespace {

// The first output of a code point that the normalisation does not remove, or Kind::Drop at the end.
BertCharacterTable::Kind firstKindFrom(QStringView text, qsizetype& at)
{
    const BertCharacterTable& table = BertCharacterTable::instance();
    while (at < text.size()) {
        char32_t c = text[at].unicode();
        qsizetype next = at + 1;
        if (QChar::isHighSurrogate(c) && next < text.size() && text[next].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[next]);
            ++next;
        }
        if (c >= BertCharacterTable::tableEnd) {
            if (!BertCharacterTable::isRemovedBeyondTable(c))
                return BertCharacterTable::Kind::Word;
        } else if (const auto outputs = table.map(c); !outputs.empty()) {
            return outputs.front().kind;
        }
        at = next;
    }
    return BertCharacterTable::Kind::Drop;
}

} // namespace

QStringList BasicTokenizer::tokens(QStringView text) const
{
    QStringList result;
    forEachToken(text, true, [&result](std::u16string_view token, int) {
        result.append(QString(reinterpret_cast<const QChar*>(token.data()), static_cast<qsizetype>(token.size())));
        return true;
    });
    return result;
}

qsizetype BasicTokenizer::matchNeverSplit(QStringView text, qsizetype at, int& index)
{
    // Removed characters do not count, as the reference removes them before it splits at whitespace.
    for (std::size_t candidate = 0; candidate < neverSplit.size(); ++candidate) {
        qsizetype position = at;
        bool matched = true;
        for (const char16_t unit : neverSplit[candidate]) {
            qsizetype next = position;
            if (firstKindFrom(text, next) == BertCharacterTable::Kind::Drop || text[next].unicode() != unit) {
                matched = false;
                break;
            }
            position = next + 1;
        }
        if (!matched)
            continue;
        qsizetype end = position;
        const BertCharacterTable::Kind after = firstKindFrom(text, end);
        if (after == BertCharacterTable::Kind::Drop || after == BertCharacterTable::Kind::Space) {
            index = static_cast<int>(candidate);
            return position;
        }
    }
    return -1;
}

BasicTokenizer::Boundary BasicTokenizer::boundaryAfter(QChar c)
{
    if (c.isSurrogate())
        return Boundary::None;
    const auto outputs = BertCharacterTable::instance().map(c.unicode());
    if (outputs.empty())
        return Boundary::None;
    switch (outputs.back().kind) {
    case BertCharacterTable::Kind::Space:
        return Boundary::PieceStart;
    case BertCharacterTable::Kind::Punctuation:
        // Brackets can belong to a special token that is kept whole.
        return c == u'[' || c == u']' ? Boundary::None : Boundary::AfterPunctuation;
    default:
        return Boundary::None;
    }
}

bool BasicTokenizer::startsWithNeverSplit(QStringView text)
{
    qsizetype start = 0;
    if (firstKindFrom(text, start) == BertCharacterTable::Kind::Drop || text[start] != u'[')
        return false;
    int index = -1;
    return matchNeverSplit(text, start, index) >= 0;
}

qsizetype BasicTokenizer::normalizedLength(QStringView text)
{
    const BertCharacterTable& table = BertCharacterTable::instance();
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c >= BertCharacterTable::tableEnd) {
            length += BertCharacterTable::isRemovedBeyondTable(c) ? 0 : 1;
            continue;
        }
        for (const BertCharacterTable::Output& out : table.map(c))
            length += out.kind == BertCharacterTable::Kind::Word || out.kind == BertCharacterTable::Kind::Punctuation;
    }
    return length;
}

} // namespace vectorvault

#pragma once

#include "vectorvault/tokenizers/BertCharacterTable.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <string>
#include <string_view>

namespace vectorvault {

// The first stage of BERT tokenization: normalises the text (removes controls, strips accents, lower-cases) and
// cuts it into words, punctuation marks and ideographs. A whitespace-separated piece that is exactly one of the
// special tokens stays whole.
class BasicTokenizer final {
public:
    static constexpr std::array<std::u16string_view, 5> neverSplit{u"[UNK]", u"[SEP]", u"[PAD]", u"[CLS]", u"[MASK]"};

    // The basic tokens of a text.
    QStringList tokens(QStringView text) const;

    // Calls visit(token, neverSplitIndex) for each basic token in order (the index is -1 for an ordinary token) and
    // stops as soon as it returns false. atPieceStart says whether the text starts a whitespace-separated piece.
    // Returns false when stopped.
    template <typename Visit> bool forEachToken(QStringView text, bool atPieceStart, Visit&& visit) const;

    // Whether tokens after `c` are the same whatever came before it, and whether they then start a piece.
    enum class Boundary { None, PieceStart, AfterPunctuation };
    static Boundary boundaryAfter(QChar c);
    // Whether the text starts with a special token that a piece start would keep whole.
    static bool startsWithNeverSplit(QStringView text);
    // The number of code points the normalisation keeps outside whitespace.
    static qsizetype normalizedLength(QStringView text);

private:
    // The end of a special token that starts at `at`, or -1, with its index in neverSplit.
    static qsizetype matchNeverSplit(QStringView text, qsizetype at, int& index);
};

template <typename Visit> bool BasicTokenizer::forEachToken(QStringView text, bool atPieceStart, Visit&& visit) const
{
    const BertCharacterTable& table = BertCharacterTable::instance();
    std::u16string word;
    const auto flush = [&word, &visit]() {
        if (word.empty())
            return true;
        const bool more = visit(std::u16string_view(word), -1);
        word.clear();
        return more;
    };
    const auto append = [&word](char32_t c) {
        if (c < 0x10000) {
            word.push_back(static_cast<char16_t>(c));
        } else {
            word.push_back(QChar::highSurrogate(c));
            word.push_back(QChar::lowSurrogate(c));
        }
    };
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = data[i];
        qsizetype next = i + 1;
        // Plain letters and digits are most of any text.
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            word.push_back(static_cast<char16_t>(c));
            atPieceStart = false;
            i = next;
            continue;
        }
        if (QChar::isHighSurrogate(c) && next < size && QChar::isLowSurrogate(data[next])) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), data[next]);
            ++next;
        }
        if (atPieceStart && c == u'[') {
            int index = -1;
            if (const qsizetype end = matchNeverSplit(text, i, index); end >= 0) {
                if (!visit(neverSplit[static_cast<std::size_t>(index)], index))
                    return false;
                atPieceStart = false;
                i = end;
                continue;
            }
        }
        i = next;
        if (c >= BertCharacterTable::tableEnd) {
            if (!BertCharacterTable::isRemovedBeyondTable(c)) {
                append(c);
                atPieceStart = false;
            }
            continue;
        }
        for (const BertCharacterTable::Output& out : table.map(c)) {
            switch (out.kind) {
            case BertCharacterTable::Kind::Drop:
                break;
            case BertCharacterTable::Kind::Space:
                if (!flush())
                    return false;
                atPieceStart = true;
                break;
            case BertCharacterTable::Kind::Word:
                append(out.codePoint);
                atPieceStart = false;
                break;
            case BertCharacterTable::Kind::Punctuation:
                if (!flush())
                    return false;
                append(out.codePoint);
                if (!flush())
                    return false;
                atPieceStart = false;
                break;
            }
        }
    }
    return flush();
}

} // namespace vectorvault

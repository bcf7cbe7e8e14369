#pragma once

#include <QtGlobal>

#include <cstdint>
#include <span>
#include <vector>

namespace vectorvault {

// What the uncased BERT normalisation makes of each code point, precomputed once: control and format characters
// are removed, whitespace separates, diacritics are removed by canonical decomposition, letters are lower-cased,
// punctuation and CJK ideographs stand alone.
class BertCharacterTable final {
public:
    enum class Kind : std::uint8_t {
        Drop,       // removed (controls, format characters, private use, U+FFFD)
        Space,      // separates basic tokens
        Word,       // part of a word
        Punctuation // a token of its own
    };

    // One output code point of a mapping.
    struct Output {
        Kind kind;
        char32_t codePoint;
    };

    static const BertCharacterTable& instance();

    // The code points from here on hold only tags, variation selectors, private use and unassigned code points.
    static constexpr char32_t tableEnd = 0x40000;

    // The outputs of one input code point below tableEnd, in order (none for a dropped one). An ideograph comes out
    // as a space, the ideograph as a token of its own, and a space, as the reference pads it.
    std::span<const Output> map(char32_t codePoint) const
    {
        const Entry entry = m_entries[codePoint];
        return {m_outputs.data() + entry.offset, entry.count};
    }
    // Whether a code point from tableEnd on is removed; the others stand for themselves as part of a word.
    static bool isRemovedBeyondTable(char32_t codePoint);

private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t count;
    };

    BertCharacterTable();
    void addEntry(char32_t codePoint);

    std::vector<Entry> m_entries;
    std::vector<Output> m_outputs;
};

} // namespace vectorvault

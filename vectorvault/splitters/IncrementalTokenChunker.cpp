#include "vectorvault/splitters/IncrementalTokenChunker.h"

#include "vectorvault/splitters/RecursiveTokenSplitter.h"

#include <limits>

namespace vectorvault {
namespace {

constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max() / 2;

// The tokens of one-unit texts, each tokenized on first sight.
class SingleUnitTokens final {
public:
    explicit SingleUnitTokens(bool enabled)
        : m_entries(enabled ? 0x10000 : 0, Entry{notSeen, 0})
    {}

    bool enabled() const { return !m_entries.empty(); }

    // Appends the tokens of the text made of one unit and returns their number.
    qsizetype append(QChar unit, const IncrementalTokenizer& tokenizer, std::vector<std::int32_t>& ids)
    {
        Entry& entry = m_entries[unit.unicode()];
        if (entry.offset == notSeen) {
            entry.offset = static_cast<std::uint32_t>(m_ids.size());
            entry.count = static_cast<std::uint32_t>(tokenizer.appendTokenIds(QStringView(&unit, 1), unlimited, m_ids));
        }
        const auto begin = m_ids.begin() + entry.offset;
        ids.insert(ids.end(), begin, begin + entry.count);
        return entry.count;
    }

private:
    static constexpr std::uint32_t notSeen = 0xFFFFFFFF;
    struct Entry {
        std::uint32_t offset;
        std::uint32_t count;
    };
    std::vector<Entry> m_entries;
    std::vector<std::int32_t> m_ids;
};

} // namespace

IncrementalTokenChunker::IncrementalTokenChunker(const IncrementalTokenizer& tokenizer)
    : m_tokenizer(tokenizer)
{}

TextChunks IncrementalTokenChunker::chunk(const QString& text, qsizetype limit) const
{
    for (const QString& separator : RecursiveTokenSplitter::separators) {
        Pieces pieces;
        pieces.ranges =
            separator.isEmpty() ? TextPieces::characterRanges(text) : TextPieces::splitRanges(text, separator);
        pieces.offsets.reserve(static_cast<std::size_t>(static_cast<qsizetype>(pieces.ranges.size())) + 1);
        pieces.offsets.push_back(0);
        // Between characters most pieces are one of a few thousand code units: their tokens are looked up once.
        SingleUnitTokens singleUnits(separator.isEmpty());
        pieces.ids.reserve(separator.isEmpty() ? static_cast<std::size_t>(text.size()) : 0);
        bool fits = true;
        for (const TextPieces::Range& range : pieces.ranges) {
            const QStringView piece = QStringView(text).mid(range.start, range.length);
            // Counting stops just past the limit: a long piece is not tokenized to its end only to be rejected.
            const qsizetype count = range.length == 1 && singleUnits.enabled()
                                        ? singleUnits.append(piece.front(), m_tokenizer, pieces.ids)
                                        : m_tokenizer.appendTokenIds(piece, std::max<qsizetype>(limit, 0), pieces.ids);
            if (count > limit) {
                fits = false;
                break;
            }
            pieces.offsets.push_back(pieces.ids.size());
        }
        if (fits)
            return pack(text, separator, pieces, limit);
    }
    return {QStringList(), QList<QStringList>()};
}

TextChunks IncrementalTokenChunker::pack(const QString& text, const QString& separator, const Pieces& pieces,
                                         qsizetype limit) const
{
    TextChunks result{QStringList(), QList<QStringList>()};
    std::vector<std::int32_t> separatorIds;
    m_tokenizer.appendTokenIds(separator, unlimited, separatorIds);
    const qsizetype separatorBound = m_tokenizer.tokenCountBound(separator);
    const auto pieceCount = static_cast<qsizetype>(pieces.ranges.size());
    const auto rangeOf = [&pieces](qsizetype i) { return pieces.ranges[static_cast<std::size_t>(i)]; };
    const auto idsOf = [&pieces](qsizetype i) {
        const auto at = static_cast<std::size_t>(i);
        return std::pair(pieces.ids.begin() + static_cast<std::ptrdiff_t>(pieces.offsets[at]),
                         pieces.ids.begin() + static_cast<std::ptrdiff_t>(pieces.offsets[at + 1]));
    };

    // The current chunk: pieces [first, end), its token list T, and, while known, the tokens of its text U. The
    // bound of the chunk text's token count is summed up to boundEnd only when it is needed.
    qsizetype first = 0;
    qsizetype end = 0;
    std::vector<std::int32_t> tokens;
    std::vector<std::int32_t> textTokens;
    bool textTokensKnown = true;
    qsizetype textBound = 0;
    qsizetype boundEnd = 0;

    const auto chunkText = [&] {
        if (end == first)
            return QString();
        const qsizetype start = rangeOf(first).start;
        return text.mid(start, rangeOf(end - 1).end() - start) + separator;
    };
    const auto emitChunk = [&] {
        result.chunks.append(TextPieces::trimBlanks(chunkText()));
        QStringList chunkTokens;
        chunkTokens.reserve(static_cast<qsizetype>(tokens.size()));
        for (const std::int32_t id : tokens)
            chunkTokens.append(m_tokenizer.tokenOf(id));
        result.tokens->append(chunkTokens);
    };
    // Appends the tokens of piece i followed by the separator, as a text of its own.
    const auto appendWithSeparator = [&](qsizetype i, QStringView withSeparator) {
        const TextPieces::Range range = rangeOf(i);
        if (range.length == 0 || m_tokenizer.continuesIndependently(text.at(range.end() - 1), separator)) {
            const auto [begin, finish] = idsOf(i);
            textTokens.insert(textTokens.end(), begin, finish);
            textTokens.insert(textTokens.end(), separatorIds.begin(), separatorIds.end());
        } else {
            m_tokenizer.appendTokenIds(withSeparator, unlimited, textTokens);
        }
    };

    for (qsizetype i = 0; i < pieceCount; ++i) {
        const TextPieces::Range range = rangeOf(i);
        const auto [begin, finish] = idsOf(i);
        // The piece and the separator after it: a view into the text, except after a last piece the text does not
        // end with a separator.
        const bool separatorFollows = QStringView(text).mid(range.end(), separator.size()) == separator;
        const QString detached = separatorFollows ? QString() : text.mid(range.start, range.length) + separator;
        const QStringView withSeparator = separatorFollows
                                              ? QStringView(text).mid(range.start, range.length + separator.size())
                                              : QStringView(detached);

        if (static_cast<qsizetype>(tokens.size()) + (finish - begin) >= limit) {
            emitChunk();
            first = i;
            end = i + 1;
            tokens.assign(begin, finish);
            textTokens.clear();
            appendWithSeparator(i, withSeparator);
            textTokensKnown = true;
            textBound = 0;
            boundEnd = i;
            continue;
        }
        const QChar lastChar = end == first          ? QChar()
                               : separator.isEmpty() ? text.at(rangeOf(end - 1).end() - 1)
                                                     : separator.back();
        const bool continues =
            end == first || (textTokensKnown && m_tokenizer.continuesIndependently(lastChar, withSeparator));
        tokens.insert(tokens.end(), begin, finish);
        end = i + 1;
        if (continues) {
            appendWithSeparator(i, withSeparator);
        } else {
            for (; boundEnd < end; ++boundEnd) {
                const TextPieces::Range counted = rangeOf(boundEnd);
                textBound +=
                    m_tokenizer.tokenCountBound(QStringView(text).mid(counted.start, counted.length)) + separatorBound;
            }
            if (textBound <= static_cast<qsizetype>(tokens.size())) {
                // The chunk text cannot have more tokens than the chunk's list: the list stays.
                textTokensKnown = false;
                continue;
            }
            textTokens.clear();
            m_tokenizer.appendTokenIds(chunkText(), unlimited, textTokens);
            textTokensKnown = true;
        }
        // Joined pieces can tokenize to more than their tokens apart; the chunk keeps the longer list.
        if (textTokens.size() > tokens.size())
            tokens = textTokens;
    }
    if (end > first)
        emitChunk();
    return result;
}

} // namespace vectorvault

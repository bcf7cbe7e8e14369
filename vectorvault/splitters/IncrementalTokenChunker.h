#pragma once

#include "vectorvault/TextSplitterProtocol.h"
#include "vectorvault/splitters/TextPieces.h"
#include "vectorvault/tokenizers/IncrementalTokenizer.h"

#include <cstdint>
#include <vector>

namespace vectorvault {

// The recursive token splitter's algorithm with the same result as PlainTokenChunker, at a cost that does not grow
// with the square of a chunk's pieces: pieces are views into the text, tokens are ids until a chunk is emitted, and
// the token count of a chunk text is continued from the previous one where the tokenizer says that gives the same
// answer, or shown by its bound not to matter; only otherwise is the chunk text tokenized again.
class IncrementalTokenChunker final {
public:
    explicit IncrementalTokenChunker(const IncrementalTokenizer& tokenizer);

    TextChunks chunk(const QString& text, qsizetype limit) const;

private:
    struct Pieces {
        std::vector<TextPieces::Range> ranges;
        std::vector<std::int32_t> ids;    // every piece's token ids, one after the other
        std::vector<std::size_t> offsets; // where each piece's ids start, and the end
    };

    TextChunks pack(const QString& text, const QString& separator, const Pieces& pieces, qsizetype limit) const;

    const IncrementalTokenizer& m_tokenizer;
};

} // namespace vectorvault

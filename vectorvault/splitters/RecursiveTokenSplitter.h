#pragma once

#include "vectorvault/TextSplitterProtocol.h"
#include "vectorvault/TokenizerProtocol.h"

#include <array>
#include <memory>

namespace vectorvault {

// The memory's chunker: cuts a text at the coarsest separator (paragraph, line, full stop, blank, then between
// characters) that leaves no piece over the token limit, and packs consecutive pieces into chunks below it.
class RecursiveTokenSplitter final : public TextSplitterProtocol {
public:
    static constexpr int hardTokenLimit = 510;
    // Tried in this order. The last, empty one cuts between characters, so that a text with no break within the
    // limit (Chinese or Japanese prose, minified data, a long address) still yields chunks.
    static const std::array<QString, 5> separators;

    explicit RecursiveTokenSplitter(std::shared_ptr<const TokenizerProtocol> tokenizer);

    // Chunks of at most min(chunkSize, 510) tokens, each followed by its separator, and their tokens. The overlap
    // has no effect.
    TextChunks chunk(const QString& text, int chunkSize, int overlap) const override;

private:
    std::shared_ptr<const TokenizerProtocol> m_tokenizer;
};

} // namespace vectorvault

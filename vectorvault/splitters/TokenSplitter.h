#pragma once

#include "vectorvault/TextSplitterProtocol.h"
#include "vectorvault/TokenizerProtocol.h"

#include <memory>

namespace vectorvault {

// Cuts a text into windows of tokens, each cut back to its last sentence end; the chunk texts are rebuilt from the
// tokens.
class TokenSplitter final : public TextSplitterProtocol {
public:
    static constexpr int hardTokenLimit = 510;

    explicit TokenSplitter(std::shared_ptr<const TokenizerProtocol> tokenizer);

    // Chunks of windows of at most min(chunkSize, 510) tokens (at least one) and each chunk's window. The overlap
    // has no effect.
    TextChunks chunk(const QString& text, int chunkSize, int overlap) const override;

private:
    std::shared_ptr<const TokenizerProtocol> m_tokenizer;
};

} // namespace vectorvault

#pragma once

#include "vectorvault/EmbeddingsProtocol.h"
#include "vectorvault/TokenizerProtocol.h"

#include <atomic>

// An embedding provider for the memory controller's own tests: each word adds one to a dimension chosen by its
// hash, so texts that share words are near each other. The test can make it fail and count its calls.
class WordCountEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    static constexpr int dimension = 1024;

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return nullptr; }
    std::any model() const override { return {}; }
    QFuture<std::optional<vectorvault::Embedding>> encode(const QString& text) override;

    void setFailing(bool failing) { m_failing = failing; }
    int encodeCount() const { return m_encodeCount; }

private:
    std::atomic<bool> m_failing = false;
    std::atomic<int> m_encodeCount = 0;
};

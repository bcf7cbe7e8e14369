#pragma once

#include "vectorvault/Embedding.h"
#include "vectorvault/embeddings/SentencePieceEncoder.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QThreadPool;

namespace vectorvault {

// The Universal Sentence Encoder lite: a two-layer transformer over SentencePiece tokens, whose token outputs are
// averaged and passed through a tanh layer into a unit-length 512-dimension sentence embedding. The encoder reads
// at most 128 tokens at a time; a longer text runs through it in consecutive 128-token windows whose token outputs
// are averaged together, so a text of up to 128 tokens gets exactly the published model's embedding.
// Immutable once loaded: one instance may serve several threads.
class UniversalSentenceEncoder final {
public:
    static constexpr int dimension = 512;
    static constexpr int window = 128;

    // Reads the joined weight shards and the vocabulary; nothing when either is missing or damaged (logged).
    static std::unique_ptr<const UniversalSentenceEncoder> load(const QString& weightsPath,
                                                                const QString& vocabularyPath);
    ~UniversalSentenceEncoder();

    QList<int> tokenIds(const QString& text) const { return m_tokenizer.encode(text); }

    // The sentence embedding of a text, none when it has no token. With a pool, the matrix work of one text is
    // spread over the pool's threads and the calling thread.
    std::optional<Embedding> sentenceEmbedding(const QString& text, QThreadPool* pool = nullptr) const;

    // The encoder's token outputs over a text and their number (zeros and 0 for a text without tokens).
    struct TokenOutputs {
        Embedding sum;
        int count = 0;
    };
    TokenOutputs tokenOutputs(const QList<int>& ids, QThreadPool* pool = nullptr) const;

private:
    struct Weights;
    UniversalSentenceEncoder(SentencePieceEncoder tokenizer, std::unique_ptr<const Weights> weights);

    SentencePieceEncoder m_tokenizer;
    std::unique_ptr<const Weights> m_weights;
};

} // namespace vectorvault

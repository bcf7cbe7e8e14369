#pragma once

#include "vectorvault/EmbeddingsProtocol.h"
#include "vectorvault/embeddings/NativeEmbeddingType.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QStringList>
#include <QThreadPool>

namespace vectorvault {

class UniversalSentenceEncoder;
class WordVectorTable;

// The on-device embedding provider. Its sentence embedding is the Universal Sentence Encoder lite (512 dimensions,
// unit length); its word embedding is GloVe (100 dimensions). Its work runs on a thread of its own, one call at a
// time in arrival order: the matrix work of a single text is spread over the shared thread pool, so a question is
// answered quickly, while the texts of one `encodeEach` run side by side, one per core.
class NativeEmbeddings final : public EmbeddingsProtocol {
public:
    // Stops the process with "Failed to load the Core ML model." when there is no embedding of that kind for the
    // language (only English has one) or its files are missing from the resource bundle.
    NativeEmbeddings(QLocale::Language language, NativeEmbeddingType type);
    ~NativeEmbeddings() override;
    Q_DISABLE_COPY_MOVE(NativeEmbeddings)

    std::shared_ptr<const TokenizerProtocol> tokenizer() const override;
    // The loaded model: a std::shared_ptr<const UniversalSentenceEncoder> for sentences, a
    // std::shared_ptr<const WordVectorTable> for words.
    std::any model() const override;
    // The text's vector; none when the model has none for it (an empty text, or not a known word).
    QFuture<std::optional<Embedding>> encode(const QString& text) override;
    QList<QFuture<std::optional<Embedding>>> encodeEach(const QStringList& texts) override;

    // Per document in input order, its BM25 weights over the documents' words: (word's position in this call's
    // vocabulary, weight) in increasing position, weights of 0 left out. None when the English word embedding
    // is missing.
    using TermWeights = QList<QPair<qint64, double>>;
    static std::optional<QList<TermWeights>> bm25Weights(const QStringList& documents);

private:
    std::shared_ptr<const TokenizerProtocol> m_tokenizer;
    std::shared_ptr<const UniversalSentenceEncoder> m_sentenceEncoder;
    std::shared_ptr<const WordVectorTable> m_wordVectors;
    QThreadPool m_worker;
};

} // namespace vectorvault

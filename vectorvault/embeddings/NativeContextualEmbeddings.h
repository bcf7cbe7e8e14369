#pragma once

#include "vectorvault/EmbeddingsProtocol.h"

#include <QLocale>
#include <QThreadPool>

namespace vectorvault {

class UniversalSentenceEncoder;

// The on-device contextual embedding: the sentence encoder's token outputs (512 dimensions) before pooling,
// averaged into one vector. Its work runs on a thread of its own, one call at a time in arrival order; the texts of
// one `encodeEach` run side by side.
class NativeContextualEmbeddings final : public EmbeddingsProtocol {
public:
    // Stop the process with "Failed to load the Core ML model." when there is no model for the language (only
    // English has one) or the script (only Latin). Model files that cannot be read do not stop it: the failure is
    // logged and the provider gives no vectors.
    explicit NativeContextualEmbeddings(QLocale::Language language);
    explicit NativeContextualEmbeddings(QLocale::Script script);
    ~NativeContextualEmbeddings() override;
    Q_DISABLE_COPY_MOVE(NativeContextualEmbeddings)

    std::shared_ptr<const TokenizerProtocol> tokenizer() const override;
    // The loaded encoder, a std::shared_ptr<const UniversalSentenceEncoder> (null when it could not be loaded).
    std::any model() const override;
    // The mean of the text's token vectors; 512 zeros for a text without tokens. No vector only when the model
    // could not be loaded.
    QFuture<std::optional<Embedding>> encode(const QString& text) override;
    QList<QFuture<std::optional<Embedding>>> encodeEach(const QStringList& texts) override;

    // The mean of token vectors whose sum and number are given: the sum itself when there are none.
    static Embedding meanOf(Embedding sum, int sequenceLength);

private:
    explicit NativeContextualEmbeddings(bool hasModel);

    std::shared_ptr<const TokenizerProtocol> m_tokenizer;
    std::shared_ptr<const UniversalSentenceEncoder> m_encoder;
    QThreadPool m_worker;
};

} // namespace vectorvault

#include "vectorvault/embeddings/NativeContextualEmbeddings.h"

#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeModelFiles.h"
#include "vectorvault/embeddings/SideBySideEncoding.h"
#include "vectorvault/embeddings/UniversalSentenceEncoder.h"
#include "vectorvault/tokenizers/NativeTokenizer.h"

namespace vectorvault {

NativeContextualEmbeddings::NativeContextualEmbeddings(QLocale::Language language)
    : NativeContextualEmbeddings(language == QLocale::English)
{}

NativeContextualEmbeddings::NativeContextualEmbeddings(QLocale::Script script)
    : NativeContextualEmbeddings(script == QLocale::LatinScript)
{}

NativeContextualEmbeddings::NativeContextualEmbeddings(bool hasModel)
    : m_tokenizer(std::make_shared<NativeTokenizer>())
{
    m_worker.setMaxThreadCount(1);
    if (!hasModel)
        qFatal("Failed to load the Core ML model.");
    m_encoder = UniversalSentenceEncoder::load(NativeModelFiles::sentenceEncoderWeights(),
                                               NativeModelFiles::sentenceEncoderVocabulary());
    if (!m_encoder)
        log(QStringLiteral("Failed to load the contextual embedding model; it gives no vectors."));
}

NativeContextualEmbeddings::~NativeContextualEmbeddings() = default;

std::shared_ptr<const TokenizerProtocol> NativeContextualEmbeddings::tokenizer() const
{
    return m_tokenizer;
}

std::any NativeContextualEmbeddings::model() const
{
    return m_encoder;
}

namespace {

std::optional<Embedding> contextualVector(const std::shared_ptr<const UniversalSentenceEncoder>& encoder,
                                          const QString& text, QThreadPool* pool)
{
    if (!encoder)
        return std::nullopt;
    const UniversalSentenceEncoder::TokenOutputs outputs = encoder->tokenOutputs(encoder->tokenIds(text), pool);
    return NativeContextualEmbeddings::meanOf(outputs.sum, outputs.count);
}

} // namespace

QFuture<std::optional<Embedding>> NativeContextualEmbeddings::encode(const QString& text)
{
    return encodeEach({text}).constFirst();
}

QList<QFuture<std::optional<Embedding>>> NativeContextualEmbeddings::encodeEach(const QStringList& texts)
{
    return encodeSideBySide(m_worker, texts, [encoder = m_encoder](const QString& text, QThreadPool* pool) {
        return contextualVector(encoder, text, pool);
    });
}

Embedding NativeContextualEmbeddings::meanOf(Embedding sum, int sequenceLength)
{
    if (sequenceLength >= 1) {
        for (float& component : sum)
            component /= float(sequenceLength);
    }
    return sum;
}

} // namespace vectorvault

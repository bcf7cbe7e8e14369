#include "vectorvault/embeddings/NativeEmbeddings.h"

#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeModelFiles.h"
#include "vectorvault/embeddings/SideBySideEncoding.h"
#include "vectorvault/embeddings/UniversalSentenceEncoder.h"
#include "vectorvault/embeddings/WordVectorTable.h"
#include "vectorvault/tokenizers/NativeTokenizer.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace vectorvault {

NativeEmbeddings::NativeEmbeddings(QLocale::Language language, NativeEmbeddingType type)
    : m_tokenizer(std::make_shared<NativeTokenizer>())
{
    m_worker.setMaxThreadCount(1);
    if (language == QLocale::English) {
        if (type == NativeEmbeddingType::sentenceEmbedding) {
            m_sentenceEncoder = UniversalSentenceEncoder::load(NativeModelFiles::sentenceEncoderWeights(),
                                                               NativeModelFiles::sentenceEncoderVocabulary());
        } else {
            m_wordVectors = WordVectorTable::load(NativeModelFiles::wordVectors());
        }
    }
    if (!m_sentenceEncoder && !m_wordVectors)
        qFatal("Failed to load the Core ML model.");
}

NativeEmbeddings::~NativeEmbeddings() = default;

std::shared_ptr<const TokenizerProtocol> NativeEmbeddings::tokenizer() const
{
    return m_tokenizer;
}

std::any NativeEmbeddings::model() const
{
    if (m_sentenceEncoder)
        return m_sentenceEncoder;
    return m_wordVectors;
}

QFuture<std::optional<Embedding>> NativeEmbeddings::encode(const QString& text)
{
    return encodeEach({text}).constFirst();
}

QList<QFuture<std::optional<Embedding>>> NativeEmbeddings::encodeEach(const QStringList& texts)
{
    // The job holds the model itself, so it stays valid even if the provider goes first.
    return encodeSideBySide(
        m_worker, texts,
        [sentenceEncoder = m_sentenceEncoder, wordVectors = m_wordVectors](const QString& text, QThreadPool* pool) {
            if (sentenceEncoder)
                return sentenceEncoder->sentenceEmbedding(text, pool);
            return wordVectors->vector(text);
        });
}

std::optional<QList<NativeEmbeddings::TermWeights>> NativeEmbeddings::bm25Weights(const QStringList& documents)
{
    // The weights need only the words, but they are offered where the English word embedding is.
    if (!QFile::exists(NativeModelFiles::wordVectors())) {
        log(QStringLiteral("Failed to load NLEmbedding for English."));
        return std::nullopt;
    }
    constexpr double k1 = 1.5;
    constexpr double b = 0.75;

    // Vocabulary positions in order of first appearance; per document, each term's count.
    const NativeTokenizer tokenizer;
    QHash<QString, qint64> positions;
    QList<QHash<qint64, int>> termCounts;
    QList<qsizetype> lengths;
    qsizetype totalTokens = 0;
    for (const QString& document : documents) {
        const QStringList tokens = tokenizer.tokenize(document);
        QHash<qint64, int> counts;
        for (const QString& token : tokens) {
            auto position = positions.constFind(token);
            if (position == positions.cend())
                position = positions.insert(token, positions.size());
            ++counts[*position];
        }
        termCounts.append(counts);
        lengths.append(tokens.size());
        totalTokens += tokens.size();
    }
    QList<int> documentFrequency(positions.size(), 0);
    for (const QHash<qint64, int>& counts : std::as_const(termCounts)) {
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            ++documentFrequency[it.key()];
    }
    const double n = double(documents.size());
    QList<double> idf;
    idf.reserve(documentFrequency.size());
    for (const int frequency : std::as_const(documentFrequency))
        idf.append(std::log((n - frequency + 0.5) / (frequency + 0.5)));
    const double averageLength = documents.isEmpty() ? 0.0 : double(totalTokens) / n;

    QList<TermWeights> weights;
    weights.reserve(documents.size());
    for (qsizetype d = 0; d < documents.size(); ++d) {
        TermWeights entry;
        if (!positions.isEmpty()) {
            const double norm = 1 - b + (double(lengths.at(d)) / averageLength) * b;
            for (auto it = termCounts.at(d).cbegin(); it != termCounts.at(d).cend(); ++it) {
                const double tf = it.value();
                const double weight = ((k1 + 1) * tf) / (norm * k1 + tf) * idf.at(it.key());
                if (weight != 0)
                    entry.append({it.key(), weight});
            }
            std::sort(entry.begin(), entry.end());
        }
        weights.append(entry);
    }
    return weights;
}

} // namespace vectorvault

#include "WordCountEmbeddings.h"

#include <QRegularExpression>

QFuture<std::optional<vectorvault::Embedding>> WordCountEmbeddings::encode(const QString& text)
{
    ++m_encodeCount;
    if (m_failing) {
        return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>());
    }
    vectorvault::Embedding vector(dimension, 0.0F);
    const QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // A fixed hash (FNV-1a), not qHash: Qt seeds that per process, and the tests need the same collisions,
        // that is none between their sample texts, on every run.
        quint32 hash = 2166136261U;
        for (const QChar c : word) {
            hash = (hash ^ c.unicode()) * 16777619U;
        }
        vector[static_cast<qsizetype>(hash % dimension)] += 1.0F;
    }
    if (words.isEmpty()) {
        return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>());
    }
    return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>(vector));
}

#include "WordCountEmbeddings.h"

#include <QRegularExpression>

QFuture<std::optional<vectorvault::Embedding>> WordCountEmbeddings::encode(const QString& text) {
    ++m_encodeCount;
    if (m_failing) {
        return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>());
    }
    vectorvault::Embedding vector(dimension, 0.0F);
    const QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        vector[static_cast<qsizetype>(qHash(word, 7) % dimension)] += 1.0F;
    }
    if (words.isEmpty()) {
        return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>());
    }
    return QtFuture::makeReadyFuture(std::optional<vectorvault::Embedding>(vector));
}

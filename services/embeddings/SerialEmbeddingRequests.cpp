#include "services/embeddings/SerialEmbeddingRequests.h"

#include "base/Log.h"
#include "services/network/HttpExchange.h"
#include "services/network/NetworkError.h"

namespace quillwork {

SerialEmbeddingRequests::Answer SerialEmbeddingRequests::Answer::fromNumbers(const QJsonArray& numbers)
{
    vectorvault::Embedding embedding;
    embedding.reserve(numbers.size());
    for (const QJsonValue& number : numbers)
        embedding.append(float(number.toDouble()));
    return {embedding, {}};
}

SerialEmbeddingRequests::SerialEmbeddingRequests(QString providerName, Send send, Read read, QObject* parent)
    : QObject(parent)
    , m_providerName(std::move(providerName))
    , m_send(std::move(send))
    , m_read(std::move(read))
{}

SerialEmbeddingRequests::~SerialEmbeddingRequests()
{
    if (m_exchange != nullptr)
        m_exchange->abort();
    if (m_current)
        fulfil(m_current->promise, std::nullopt);
    for (const Pending& pending : std::as_const(m_waiting))
        fulfil(pending.promise, std::nullopt);
}

QFuture<std::optional<vectorvault::Embedding>> SerialEmbeddingRequests::enqueue(const QString& text)
{
    auto promise = std::make_shared<QPromise<std::optional<vectorvault::Embedding>>>();
    promise->start();
    QFuture<std::optional<vectorvault::Embedding>> future = promise->future();
    // Runs at once on this object's thread, or is posted to it from another.
    QMetaObject::invokeMethod(this, [this, text, promise] {
        m_waiting.append({text, promise});
        startNext();
    });
    return future;
}

void SerialEmbeddingRequests::startNext()
{
    while (!m_current && !m_waiting.isEmpty()) {
        Pending next = m_waiting.takeFirst();
        QString error;
        HttpExchange* exchange = m_send(next.text, this, &error);
        if (exchange == nullptr) {
            logError(error);
            fulfil(next.promise, std::nullopt);
            continue;
        }
        m_current = std::move(next);
        m_exchange = exchange;
        connect(exchange, &HttpExchange::succeeded, this, [this](const QByteArray& body) {
            const Answer answer = m_read(body);
            if (!answer.error.isEmpty())
                logError(answer.error);
            finishCurrent(answer.embedding);
        });
        connect(exchange, &HttpExchange::failed, this, [this](const NetworkError& networkError) {
            logError(networkError.message.isEmpty() && networkError.kind == NetworkError::Kind::Http
                         ? QStringLiteral("HTTP status %1").arg(networkError.httpStatus)
                         : networkError.message);
            finishCurrent(std::nullopt);
        });
    }
}

void SerialEmbeddingRequests::finishCurrent(const std::optional<vectorvault::Embedding>& embedding)
{
    m_exchange->deleteLater();
    m_exchange = nullptr;
    const Promise promise = std::exchange(m_current, std::nullopt)->promise;
    fulfil(promise, embedding);
    startNext();
}

void SerialEmbeddingRequests::logError(const QString& description) const
{
    logLine(m_providerName + QStringLiteral(".error: ") + description);
}

void SerialEmbeddingRequests::fulfil(const Promise& promise, const std::optional<vectorvault::Embedding>& embedding)
{
    promise->addResult(embedding);
    promise->finish();
}

} // namespace quillwork

#pragma once

#include "vectorvault/Embedding.h"

#include <QFuture>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillwork {

class HttpExchange;
struct NetworkError;

// The requests of one remote embedding provider, sent one at a time in the order they were asked for. Lives on
// the thread of the network access manager; `enqueue` may be called from any thread. A failure gives no vector
// and one log line "<provider>.error: <description>".
class SerialEmbeddingRequests final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialEmbeddingRequests)

public:
    // What the provider's server answered: the vector (none when the answer holds none) or why it is unusable.
    struct Answer {
        std::optional<vectorvault::Embedding> embedding;
        QString error;

        // The answer holding the vector that a JSON array of numbers gives.
        static Answer fromNumbers(const QJsonArray& numbers);
    };
    // Starts the request for one text, or says why none can be made (and gives nothing).
    using Send = std::function<HttpExchange*(const QString& text, QObject* parent, QString* error)>;
    using Read = std::function<Answer(const QByteArray& body)>;

    SerialEmbeddingRequests(QString providerName, Send send, Read read, QObject* parent = nullptr);
    // Requests still waiting give no vector.
    ~SerialEmbeddingRequests() override;

    QFuture<std::optional<vectorvault::Embedding>> enqueue(const QString& text);

private:
    using Promise = std::shared_ptr<QPromise<std::optional<vectorvault::Embedding>>>;
    struct Pending {
        QString text;
        Promise promise;
    };

    void startNext();
    void finishCurrent(const std::optional<vectorvault::Embedding>& embedding);
    void logError(const QString& description) const;
    static void fulfil(const Promise& promise, const std::optional<vectorvault::Embedding>& embedding);

    QString m_providerName;
    Send m_send;
    Read m_read;
    QList<Pending> m_waiting;
    std::optional<Pending> m_current;
    HttpExchange* m_exchange = nullptr;
};

} // namespace quillwork

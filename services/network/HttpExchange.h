#pragma once

#include "services/network/NetworkError.h"
#include "services/network/RequestTimeouts.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillwork {

// One HTTP request and its answer, bounded in time and size, ending in exactly one of succeeded() or failed()
// unless the owner aborts it. An error status becomes a NetworkError carrying what the server said.
class HttpExchange final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpExchange)

public:
    // No answer of the services comes near this; a server sending more is cut off, so it cannot fill the memory.
    static constexpr qint64 maximumBodyBytes = qint64(32) << 20;

    enum class Delivery : std::uint8_t {
        WholeBody, // the body arrives whole with succeeded()
        Streamed,  // the body arrives in bytesArrived() as it comes; succeeded() then carries nothing
    };

    // Sends the request at once. A body past maximumBodyBytes fails the exchange, as does a request that outlasts
    // either of its time-outs. A GET when the verb is "GET", else the verb with the body.
    HttpExchange(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& verb,
                 const QByteArray& body, RequestTimeouts timeouts, Delivery delivery, QObject* parent);
    ~HttpExchange() override;

    // Lowers the size past which the answer fails, for an answer that is never near maximumBodyBytes.
    void setMaximumBodyBytes(qint64 bytes);

    // Stops the request; no signal follows.
    void abort();
    // The answer's status and headers, once they arrived.
    QNetworkReply* reply() const;

Q_SIGNALS:
    void bytesArrived(const QByteArray& bytes);
    void succeeded(const QByteArray& body);
    void failed(const quillwork::NetworkError& error);

private:
    void readArrived();
    void finish();
    void outlasted();
    bool hasSuccessStatus() const;
    NetworkError errorOfReply() const;

    QPointer<QNetworkReply> m_reply; // owned by the network access manager, which may go first at exit
    Delivery m_delivery;
    QByteArray m_body; // the whole body, or an error status's body while streaming
    qint64 m_received = 0;
    qint64 m_maximumBodyBytes = maximumBodyBytes;
    std::chrono::milliseconds m_overall;
    QTimer m_deadline;
};

} // namespace quillwork

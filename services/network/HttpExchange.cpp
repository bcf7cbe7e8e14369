#include "services/network/HttpExchange.h"

#include "services/network/JsonHttp.h"
#include "services/network/NetworkFailureWords.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace quillwork {

HttpExchange::HttpExchange(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& verb,
                           const QByteArray& body, RequestTimeouts timeouts, Delivery delivery, QObject* parent)
    : QObject(parent)
    , m_delivery(delivery)
    , m_overall(timeouts.overall)
{
    request.setTransferTimeout(int(timeouts.idle.count()));
    m_reply = verb == "GET" ? network.get(request) : network.sendCustomRequest(request, verb, body);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpExchange::readArrived);
    connect(m_reply, &QNetworkReply::finished, this, &HttpExchange::finish);
    // Qt's transfer time-out only catches silence: a server that keeps sending a little needs an end of its own.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpExchange::outlasted);
    m_deadline.start(m_overall);
}

HttpExchange::~HttpExchange()
{
    abort();
    if (m_reply)
        m_reply->deleteLater();
}

void HttpExchange::abort()
{
    m_deadline.stop();
    if (!m_reply)
        return;
    disconnect(m_reply, nullptr, this, nullptr);
    if (m_reply->isRunning())
        m_reply->abort();
}

QNetworkReply* HttpExchange::reply() const
{
    return m_reply;
}

void HttpExchange::setMaximumBodyBytes(qint64 bytes)
{
    m_maximumBodyBytes = bytes;
}

void HttpExchange::readArrived()
{
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    if (m_received > m_maximumBodyBytes) {
        abort();
        Q_EMIT failed(
            NetworkError::decoding(m_maximumBodyBytes >= (1 << 20)
                                       ? QStringLiteral("the answer is larger than %1 MB, so the rest was not read")
                                             .arg(m_maximumBodyBytes >> 20)
                                       : QStringLiteral("the answer is larger than %1 KB, so the rest was not read")
                                             .arg(m_maximumBodyBytes >> 10)));
        return;
    }
    if (m_delivery == Delivery::Streamed && hasSuccessStatus())
        Q_EMIT bytesArrived(bytes);
    else
        m_body += bytes;
}

void HttpExchange::finish()
{
    m_deadline.stop();
    disconnect(m_reply, nullptr, this, nullptr);
    if (m_reply->error() != QNetworkReply::NoError || !hasSuccessStatus()) {
        if (m_reply->isOpen())
            m_body += m_reply->readAll();
        Q_EMIT failed(errorOfReply());
        return;
    }
    const QByteArray rest = m_reply->readAll();
    if (m_delivery == Delivery::Streamed) {
        if (!rest.isEmpty())
            Q_EMIT bytesArrived(rest);
        Q_EMIT succeeded({});
    } else {
        Q_EMIT succeeded(m_body + rest);
    }
}

void HttpExchange::outlasted()
{
    abort();
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(m_overall).count();
    const QString limit = seconds >= 120 ? QStringLiteral("%1 minutes").arg(seconds / 60)
                          : seconds > 1  ? QStringLiteral("%1 seconds").arg(seconds)
                                         : QStringLiteral("1 second");
    Q_EMIT failed(
        {NetworkError::Kind::TimedOut, 0,
         QStringLiteral("The server did not finish its answer within %1, so the request was stopped.").arg(limit)});
}

bool HttpExchange::hasSuccessStatus() const
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

NetworkError HttpExchange::errorOfReply() const
{
    // A redirect to another server is refused for requests that carry a key.
    if (m_reply->error() == QNetworkReply::InsecureRedirectError)
        return {NetworkError::Kind::Transport, 0,
                QStringLiteral("The server redirected the request to another address, which is not followed so that "
                               "the key is not sent there. Check the service address in the settings.")};
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) {
        const QString said = JsonHttp::serverErrorMessage(m_body);
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return {NetworkError::Kind::Http, status,
                QStringLiteral("HTTP %1: %2").arg(status).arg(said.isEmpty() ? reason : said)};
    }
    // We abort only through abort(), which silences the reply, so a cancelled reply here is Qt's transfer time-out.
    if (m_reply->error() == QNetworkReply::OperationCanceledError || m_reply->error() == QNetworkReply::TimeoutError)
        return {NetworkError::Kind::TimedOut, 0, QStringLiteral("The server did not answer in time.")};
    // The server said yes and then the connection ended before the answer did.
    if (hasSuccessStatus())
        return NetworkError::brokeOff();
    return {NetworkError::Kind::Transport, 0, networkFailureWords(m_reply->error())};
}

} // namespace quillwork

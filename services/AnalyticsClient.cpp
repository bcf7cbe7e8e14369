#include "services/AnalyticsClient.h"

#include "services/ApplicationLifecycleEvents.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

namespace quillwork {

namespace {

// Undelivered events wait for the next flush; beyond this many the oldest are dropped.
constexpr qsizetype maximumQueued = 1000;
constexpr int transferTimeoutMs = 30'000;

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

AnalyticsClient::AnalyticsClient(const QUrl& endpoint, const QString& writeKey, QNetworkAccessManager& network,
                                 std::chrono::milliseconds interval, LifecycleEvents lifecycle, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_anonymousId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (endpoint.isEmpty() || !endpoint.isValid() || writeKey.isEmpty()) {
        return;
    }
    m_batchUrl = endpoint.resolved(QUrl(QStringLiteral("/v1/batch")));
    m_authorization = "Basic " + (writeKey.toUtf8() + ':').toBase64();
    m_flushTimer.setInterval(interval);
    connect(&m_flushTimer, &QTimer::timeout, this, &AnalyticsClient::flush);
    m_flushTimer.start();
    if (lifecycle == LifecycleEvents::Tracked) {
        new ApplicationLifecycleEvents(*this, this);
    }
}

bool AnalyticsClient::isEnabled() const
{
    return !m_batchUrl.isEmpty();
}

void AnalyticsClient::identify(const QString& userId, const UserTraits& traits)
{
    m_userId = userId;
    enqueue(QStringLiteral("identify"), {{QStringLiteral("traits"), traits.toJson()}});
}

void AnalyticsClient::screen(const QString& title)
{
    enqueue(QStringLiteral("screen"), {{QStringLiteral("name"), OrderedJsonObject::encode(title)}});
}

void AnalyticsClient::track(const QString& event)
{
    enqueue(QStringLiteral("track"), {{QStringLiteral("event"), OrderedJsonObject::encode(event)}});
}

void AnalyticsClient::track(const QString& event, const OrderedJsonObject& properties)
{
    enqueue(QStringLiteral("track"), {{QStringLiteral("event"), OrderedJsonObject::encode(event)},
                                      {QStringLiteral("properties"), properties.toJson()}});
}

void AnalyticsClient::openedURL(const QUrl& url)
{
    track(QStringLiteral("Deep Link Opened"), OrderedJsonObject().add(QStringLiteral("url"), url.toString()));
}

void AnalyticsClient::enqueue(const QString& type, const QList<Field>& fields)
{
    if (!isEnabled()) {
        return;
    }
    OrderedJsonObject event;
    event.add(QStringLiteral("type"), type);
    if (m_userId.isEmpty()) {
        event.add(QStringLiteral("anonymousId"), m_anonymousId);
    } else {
        event.add(QStringLiteral("userId"), m_userId);
    }
    for (const Field& field : fields) {
        event.addEncoded(field.key, field.encodedValue);
    }
    event.add(QStringLiteral("timestamp"), now());
    event.add(QStringLiteral("messageId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_queue.append(event.toJson());
    if (m_queue.size() >= flushAt) {
        flush();
    }
}

void AnalyticsClient::flush()
{
    if (m_queue.isEmpty()) {
        return;
    }
    const QList<QByteArray> batch = std::exchange(m_queue, {});
    QByteArray body = "{\"batch\":[" + batch.join(',') + "],";
    body += OrderedJsonObject().add(QStringLiteral("sentAt"), now()).toJson().mid(1);

    QNetworkRequest request(m_batchUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", m_authorization);
    // The write key goes to the analytics host only, never where a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = m_network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, batch] { onBatchFinished(reply, batch); });
}

void AnalyticsClient::onBatchFinished(QNetworkReply* reply, const QList<QByteArray>& batch)
{
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
        return;
    }
    m_queue = batch + m_queue;
    if (m_queue.size() > maximumQueued) {
        m_queue.remove(0, m_queue.size() - maximumQueued);
    }
}

} // namespace quillwork

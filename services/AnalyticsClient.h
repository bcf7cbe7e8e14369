#pragma once

#include "base/OrderedJsonObject.h"
#include "base/UserTraits.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillwork {

// Our own small usage-analytics client: queues identify, screen and track events and posts them as one batch to
// "<endpoint>/v1/batch" (basic authorisation with the write key) once 3 events wait, and every 10 s. With no
// endpoint or no write key it is off: nothing is queued and nothing leaves the machine. It reports no failure:
// a batch that could not be delivered waits for the next flush. With lifecycle events tracked, it also reports
// the application's launches and its moves to and from the foreground (ApplicationLifecycleEvents). Main thread only.
class AnalyticsClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalyticsClient)

public:
    static constexpr int flushAt = 3;
    static constexpr std::chrono::milliseconds flushInterval{10'000};
    enum class LifecycleEvents { Untracked, Tracked };

    AnalyticsClient(const QUrl& endpoint, const QString& writeKey, QNetworkAccessManager& network,
                    std::chrono::milliseconds interval = flushInterval,
                    LifecycleEvents lifecycle = LifecycleEvents::Untracked, QObject* parent = nullptr);

    bool isEnabled() const;

    void identify(const QString& userId, const UserTraits& traits);
    void screen(const QString& title);
    void track(const QString& event);
    void track(const QString& event, const OrderedJsonObject& properties);
    void openedURL(const QUrl& url);

    // Sends what is queued now.
    void flush();

private:
    struct Field {
        QString key;
        QByteArray encodedValue;
    };
    void enqueue(const QString& type, const QList<Field>& fields);
    void onBatchFinished(QNetworkReply* reply, const QList<QByteArray>& batch);

    QUrl m_batchUrl;
    QByteArray m_authorization;
    QNetworkAccessManager& m_network;
    QString m_userId;
    QString m_anonymousId;
    QList<QByteArray> m_queue;
    QTimer m_flushTimer;
};

} // namespace quillwork

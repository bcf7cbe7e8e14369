#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace quillwork::testing {

// The desktop's notification service as tests need it: speaks org.freedesktop.Notifications on a bus and
// remembers every Notify and CloseNotification it received.
class FakeNotificationDaemon final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_DISABLE_COPY_MOVE(FakeNotificationDaemon)

public:
    struct Notification {
        uint id = 0;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        QDateTime receivedAt;
    };
    struct Closing {
        uint id = 0;
        QDateTime receivedAt;
    };

    explicit FakeNotificationDaemon(QObject* parent = nullptr);
    ~FakeNotificationDaemon() override;

    // Takes the service name on the connection; false when another owner holds it.
    bool registerOn(const QDBusConnection& connection);

    const QList<Notification>& notifications() const { return m_notifications; }
    const QList<Closing>& closings() const { return m_closings; }
    void clear();

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void notified(const quillwork::testing::FakeNotificationDaemon::Notification& notification);
    void closed(uint id);

private:
    QList<Notification> m_notifications;
    QList<Closing> m_closings;
    uint m_lastId = 0;
    std::optional<QDBusConnection> m_connection;
};

} // namespace quillwork::testing

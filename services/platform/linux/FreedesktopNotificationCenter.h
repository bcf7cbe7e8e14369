#pragma once

#include "services/platform/UserNotificationCenterProtocol.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

namespace quillwork {

// Notifications through the desktop's org.freedesktop.Notifications service. Every call is asynchronous: a
// missing or hung service costs a log line, never a wait.
class FreedesktopNotificationCenter final : public QObject, public UserNotificationCenterProtocol {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotificationCenter)

public:
    static inline const QString applicationName = QStringLiteral("Quillwork");

    explicit FreedesktopNotificationCenter(const QDBusConnection& connection = QDBusConnection::sessionBus(),
                                           QObject* parent = nullptr);

    void add(const UserNotificationRequest& request) override;
    void removeDeliveredNotifications(const QStringList& identifiers) override;
    void whenDelivered(vectorvault::ContextCallback<> delivered) override;

private:
    void closeNotification(uint serverId);

    QDBusConnection m_connection;
    // The service numbers its notifications itself; our identifiers map to its numbers once Notify has answered.
    QHash<QString, uint> m_serverIds;
    QSet<QString> m_awaitingNumber;
    // Removed before the service answered Notify: closed as soon as the number is known.
    QSet<QString> m_removedEarly;
    // Told once the service has answered every Notify sent.
    QList<vectorvault::ContextCallback<>> m_deliveryWaiters;
};

} // namespace quillwork

#include "tests/support/FakeNotificationDaemon.h"

#include <QDBusConnectionInterface>

namespace quillwork::testing {

namespace {
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationDaemon::FakeNotificationDaemon(QObject* parent)
    : QObject(parent)
{}

FakeNotificationDaemon::~FakeNotificationDaemon()
{
    if (m_connection) {
        m_connection->unregisterObject(objectPath);
        m_connection->unregisterService(serviceName);
    }
}

bool FakeNotificationDaemon::registerOn(const QDBusConnection& connection)
{
    QDBusConnection bus = connection;
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)) {
        return false;
    }
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    m_connection = bus;
    return true;
}

void FakeNotificationDaemon::clear()
{
    m_notifications.clear();
    m_closings.clear();
}

uint FakeNotificationDaemon::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                    const QString& summary, const QString& body, const QStringList&,
                                    const QVariantMap& hints, int)
{
    const Notification notification{replacesId != 0 ? replacesId : ++m_lastId,
                                    appName,
                                    appIcon,
                                    summary,
                                    body,
                                    hints,
                                    QDateTime::currentDateTimeUtc()};
    m_notifications.append(notification);
    Q_EMIT notified(notification);
    return notification.id;
}

void FakeNotificationDaemon::CloseNotification(uint id)
{
    m_closings.append({id, QDateTime::currentDateTimeUtc()});
    Q_EMIT closed(id);
}

QStringList FakeNotificationDaemon::GetCapabilities()
{
    return {QStringLiteral("body"), QStringLiteral("sound")};
}

} // namespace quillwork::testing

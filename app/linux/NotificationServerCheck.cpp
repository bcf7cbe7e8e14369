#include "app/linux/NotificationServerCheck.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quillwork {

void requestNotificationAuthorization(const QDBusConnection& bus,
                                      const AppDelegate::AuthorizationCompletion& completion)
{
    if (!bus.isConnected()) {
        completion(false, bus.lastError().message());
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [completion](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<> reply = *done;
        completion(!reply.isError(), reply.isError() ? reply.error().message() : QString());
    });
}

AppDelegate::AuthorizationRequest sessionBusNotificationAuthorization()
{
    return [](const AppDelegate::AuthorizationCompletion& completion) {
        requestNotificationAuthorization(QDBusConnection::sessionBus(), completion);
    };
}

} // namespace quillwork

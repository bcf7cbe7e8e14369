#include "services/platform/linux/FreedesktopNotificationCenter.h"

#include "base/BuildSettings.h"
#include "base/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace quillwork {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The freedesktop sound theme's name for the desktop's ordinary message sound.
const QString defaultSoundName = QStringLiteral("message-new-instant");
// Let the service decide how long the notification stays; our own removal follows anyway.
constexpr int serverDefaultTimeout = -1;

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{}

void FreedesktopNotificationCenter::add(const UserNotificationRequest& request)
{
    if (!m_connection.isConnected()) {
        logLine(QStringLiteral("=> Notification not shown, no session bus: %1").arg(request.title));
        return;
    }
    // The application's icon is installed in the icon theme under the application identifier, which also names
    // its launcher entry.
    const QString applicationId = QString::fromLatin1(buildSettings::applicationId);
    QVariantMap hints{{QStringLiteral("desktop-entry"), applicationId}};
    if (request.playsSound) {
        hints.insert(QStringLiteral("sound-name"), defaultSoundName);
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << applicationName << uint{0} << applicationId << request.title << request.message << QStringList() << hints
         << serverDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = request.identifier, title = request.title](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                m_awaitingNumber.remove(identifier);
                if (m_awaitingNumber.isEmpty()) {
                    for (const vectorvault::ContextCallback<>& delivered : std::exchange(m_deliveryWaiters, {})) {
                        delivered();
                    }
                }
                const bool removedEarly = m_removedEarly.remove(identifier);
                if (reply.isError()) {
                    logLine(QStringLiteral("=> Notification not shown (%1): %2").arg(reply.error().name(), title));
                    return;
                }
                if (removedEarly) {
                    closeNotification(reply.value());
                } else {
                    m_serverIds.insert(identifier, reply.value());
                }
            });
    m_awaitingNumber.insert(request.identifier);
}

void FreedesktopNotificationCenter::removeDeliveredNotifications(const QStringList& identifiers)
{
    for (const QString& identifier : identifiers) {
        if (const auto found = m_serverIds.constFind(identifier); found != m_serverIds.cend()) {
            closeNotification(found.value());
            m_serverIds.erase(found);
        } else if (m_awaitingNumber.contains(identifier)) {
            m_removedEarly.insert(identifier);
        }
    }
}

void FreedesktopNotificationCenter::whenDelivered(vectorvault::ContextCallback<> delivered)
{
    if (m_awaitingNumber.isEmpty()) {
        delivered();
        return;
    }
    m_deliveryWaiters.append(std::move(delivered));
}

void FreedesktopNotificationCenter::closeNotification(uint serverId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    call << serverId;
    // Nobody waits for the answer: a notification the user already dismissed is simply gone.
    m_connection.call(call, QDBus::NoBlock);
}

} // namespace quillwork

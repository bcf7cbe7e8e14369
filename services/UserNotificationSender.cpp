#include "services/UserNotificationSender.h"

#include "base/Log.h"

#include <QThread>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace quillwork {

UserNotificationSender::UserNotificationSender(UserNotificationCenterProtocol& center,
                                               std::chrono::milliseconds removalDelay, QObject* parent)
    : QObject(parent)
    , m_center(center)
    , m_removalDelay(removalDelay)
{}

void UserNotificationSender::sendUserNotification(const QString& title, const QString& message, bool playsSound)
{
    const UserNotificationRequest request{QUuid::createUuid().toString(QUuid::WithoutBraces), title, message,
                                          playsSound};
    if (QThread::currentThread() == thread()) {
        post(request);
    } else {
        // The centre and the removal timer belong to the main thread.
        QMetaObject::invokeMethod(
            this, [this, request] { post(request); }, Qt::QueuedConnection);
    }
}

void UserNotificationSender::post(const UserNotificationRequest& request)
{
    m_center.add(request);
    logLine(QStringLiteral("=> Notified: %1").arg(request.title));
    // A coarse timer may fire up to 5% early; the notification is promised its full time on screen.
    QTimer::singleShot(m_removalDelay, Qt::PreciseTimer, this,
                       [this, identifier = request.identifier] { removeDeliveredNotification(identifier); });
}

void UserNotificationSender::whenDelivered(vectorvault::ContextCallback<> delivered)
{
    m_center.whenDelivered(std::move(delivered));
}

void UserNotificationSender::removeDeliveredNotification(const QString& identifier)
{
    m_center.removeDeliveredNotifications({identifier});
    logLine(QStringLiteral("=> Notification removed: %1").arg(identifier));
}

} // namespace quillwork

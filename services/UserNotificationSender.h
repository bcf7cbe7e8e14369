#pragma once

#include "services/platform/UserNotificationCenterProtocol.h"

#include <QObject>

#include <chrono>

namespace quillwork {

// The one way the program tells the user about background work: posts a notification at once and takes it away
// again a while later. It never reads the settings: whether a notification is wanted, and with a sound, is the
// caller's choice. Lives on the main thread; may be called from any thread.
class UserNotificationSender final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserNotificationSender)

public:
    static constexpr std::chrono::milliseconds defaultRemovalDelay{10'000};

    explicit UserNotificationSender(UserNotificationCenterProtocol& center,
                                    std::chrono::milliseconds removalDelay = defaultRemovalDelay,
                                    QObject* parent = nullptr);

    // Posts a notification under a fresh identifier; its removal follows removalDelay after this call.
    void sendUserNotification(const QString& title, const QString& message, bool playsSound);

    void removeDeliveredNotification(const QString& identifier);
    // Calls `delivered` once the desktop's service has taken every notification posted so far; on the main thread.
    void whenDelivered(vectorvault::ContextCallback<> delivered);

private:
    void post(const UserNotificationRequest& request);

    UserNotificationCenterProtocol& m_center;
    std::chrono::milliseconds m_removalDelay;
};

} // namespace quillwork

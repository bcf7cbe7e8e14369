#pragma once

#include "services/platform/UserNotificationRequest.h"

#include <QStringList>

namespace quillwork {

// What the notification sender needs of the desktop's notification service. Called on the main thread only.
class UserNotificationCenterProtocol {
public:
    virtual ~UserNotificationCenterProtocol() = default;

    // Shows the notification; a centre that cannot show it says so in the log and never blocks.
    virtual void add(const UserNotificationRequest& request) = 0;
    // Takes shown notifications away; identifiers the centre no longer knows are ignored.
    virtual void removeDeliveredNotifications(const QStringList& identifiers) = 0;
};

} // namespace quillwork

#pragma once

#include "services/platform/UserNotificationRequest.h"
#include "vectorvault/ContextCallback.h"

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
    // Calls `delivered` once the service has taken (or refused) every notification added so far: a program that
    // ends sooner may lose the last of them. At once where none is on its way.
    virtual void whenDelivered(vectorvault::ContextCallback<> delivered) { delivered(); }
};

} // namespace quillwork

#pragma once

#include "services/platform/UserNotificationCenterProtocol.h"

namespace quillwork {

// Where the desktop offers no notification service: each notification is reported in the log instead.
class NullNotificationCenter final : public UserNotificationCenterProtocol {
public:
    void add(const UserNotificationRequest& request) override;
    void removeDeliveredNotifications(const QStringList& identifiers) override;
};

} // namespace quillwork

#pragma once

#include "services/platform/UserNotificationCenterProtocol.h"
#include "services/platform/UserNotificationRequest.h"

#include <QList>
#include <QStringList>

namespace quillwork::testing {

// A notification centre that keeps what it was asked to show and to take away, for tests without a desktop.
class RecordingNotificationCenter final : public UserNotificationCenterProtocol {
public:
    void add(const UserNotificationRequest& request) override { shown.append(request); }
    void removeDeliveredNotifications(const QStringList& identifiers) override { removed.append(identifiers); }

    QList<UserNotificationRequest> shown;
    QStringList removed;
};

} // namespace quillwork::testing

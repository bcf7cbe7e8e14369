#pragma once

#include "services/platform/UserNotificationCenterProtocol.h"
#include "services/platform/UserNotificationRequest.h"

#include <QList>
#include <QStringList>

// A notification centre that keeps what it was asked to show, for tests that run without a desktop.
class RecordingNotificationCenter final : public quillwork::UserNotificationCenterProtocol {
public:
    void add(const quillwork::UserNotificationRequest& request) override { shown.append(request); }
    void removeDeliveredNotifications(const QStringList& identifiers) override { removed.append(identifiers); }

    QList<quillwork::UserNotificationRequest> shown;
    QStringList removed;
};

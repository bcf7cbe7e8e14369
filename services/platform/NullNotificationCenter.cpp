#include "services/platform/NullNotificationCenter.h"

#include "base/Log.h"

namespace quillwork {

void NullNotificationCenter::add(const UserNotificationRequest& request)
{
    logLine(QStringLiteral("=> No notification service, not shown: %1").arg(request.title));
}

void NullNotificationCenter::removeDeliveredNotifications(const QStringList&)
{}

} // namespace quillwork

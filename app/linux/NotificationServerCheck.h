#pragma once

#include "app/AppDelegate.h"

#include <QDBusConnection>

namespace quillwork {

// What asking for permission to notify means on a Linux desktop: notifications can be posted when a
// notification server answers on the session bus. Asynchronous: a missing or hung server costs no wait.
void requestNotificationAuthorization(const QDBusConnection& bus,
                                      const AppDelegate::AuthorizationCompletion& completion);
// The request as the program makes it: of the session bus.
AppDelegate::AuthorizationRequest sessionBusNotificationAuthorization();

} // namespace quillwork

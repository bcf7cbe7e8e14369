#include "app/AppDelegate.h"

#include "base/Log.h"

namespace quillwork {

AppDelegate::AppDelegate(AuthorizationRequest requestNotificationAuthorization, QObject* parent)
    : QObject(parent)
    , m_requestNotificationAuthorization(std::move(requestNotificationAuthorization))
{}

void AppDelegate::applicationDidFinishLaunching()
{
    logLine(QStringLiteral("#> Delegate.applicationDidFinishLaunching"));
    m_requestNotificationAuthorization(&AppDelegate::notificationAuthorizationCompletion);
}

void AppDelegate::notificationAuthorizationCompletion(bool granted, const QString& error)
{
    if (granted) {
        logLine(QStringLiteral("+> Notifications enabled"));
    } else if (!error.isEmpty()) {
        logLine(error);
    }
}

} // namespace quillwork

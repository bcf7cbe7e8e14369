#pragma once

#include <QObject>

#include <functional>

namespace quillwork {

// The launch work that follows the first turn of the event loop: ask for permission to post notifications, then
// load the memory.
class AppDelegate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    // Called with whether notifications may be posted and, when they may not, the reason if one is known.
    using AuthorizationCompletion = std::function<void(bool granted, const QString& error)>;
    using AuthorizationRequest = std::function<void(const AuthorizationCompletion& completion)>;

    explicit AppDelegate(AuthorizationRequest requestNotificationAuthorization, QObject* parent = nullptr);

    void applicationDidFinishLaunching();
    static void notificationAuthorizationCompletion(bool granted, const QString& error);

private:
    AuthorizationRequest m_requestNotificationAuthorization;
};

} // namespace quillwork

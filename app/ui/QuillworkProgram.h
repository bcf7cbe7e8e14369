#pragma once

#include "app/AppDelegate.h"
#include "app/QuillworkApp.h"
#include "app/ui/Scenes.h"
#include "app/ui/TrayIcon.h"
#include "app/ui/WindowRegistry.h"
#include "services/UserNotificationSender.h"
#include "widgets/FieldFocusOrder.h"

#include <QObject>

namespace quillwork {

class AnalyticsClient;
class UserNotificationCenterProtocol;

// The program's object graph, in start-up order: the application state over the process's settings object and
// busy flag (user id, identify, "MenuBar"), the windows by identifier, the tray icon; start() shows the tray and runs
// the delegate's launch work once the event loop turns. The composition root hands in the platform's pieces; tests hand
// in theirs.
class QuillworkProgram final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuillworkProgram)

public:
    QuillworkProgram(AppSettings& settings, BusyFlag& shortcutBusy, AnalyticsClient& analytics,
                     UserNotificationCenterProtocol& notificationCenter,
                     AppDelegate::AuthorizationRequest notificationAuthorization, const SceneViews& views,
                     QObject* parent = nullptr);
    ~QuillworkProgram() override;

    void start();

    QuillworkApp& app();
    WindowRegistry& windows();
    TrayIcon& tray();

private:
    FieldFocusOrder m_fieldFocusOrder;
    UserNotificationSender m_notifications;
    QuillworkApp m_app;
    WindowRegistry m_windows;
    TrayIcon m_tray;
    AppDelegate m_delegate;
};

} // namespace quillwork

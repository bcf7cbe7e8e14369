#include "app/ui/QuillworkProgram.h"

#include <QTimer>

namespace quillwork {

QuillworkProgram::QuillworkProgram(AppSettings& settings, BusyFlag& shortcutBusy, AnalyticsClient& analytics,
                                   UserNotificationCenterProtocol& notificationCenter,
                                   AppDelegate::AuthorizationRequest notificationAuthorization, const SceneViews& views,
                                   QObject* parent)
    : QObject(parent)
    , m_notifications(notificationCenter)
    , m_app(settings, shortcutBusy, analytics, m_notifications)
    , m_tray(m_app)
    , m_delegate(std::move(notificationAuthorization))
{
    registerScenes(m_windows, views, m_app, analytics);
    WindowOpener::install(&m_windows);
}

QuillworkProgram::~QuillworkProgram()
{
    WindowOpener::install(nullptr);
}

void QuillworkProgram::start()
{
    m_tray.show();
    QTimer::singleShot(0, &m_delegate, &AppDelegate::applicationDidFinishLaunching);
}

QuillworkApp& QuillworkProgram::app()
{
    return m_app;
}

WindowRegistry& QuillworkProgram::windows()
{
    return m_windows;
}

TrayIcon& QuillworkProgram::tray()
{
    return m_tray;
}

} // namespace quillwork

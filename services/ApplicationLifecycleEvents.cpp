#include "services/ApplicationLifecycleEvents.h"

#include "base/OrderedJsonObject.h"
#include "base/SettingsLocation.h"
#include "base/UserTraits.h"
#include "services/AnalyticsClient.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

namespace quillwork {

namespace {

const QString versionKey = QStringLiteral("version");
const QString buildKey = QStringLiteral("build");

QSettings stateFile()
{
    // Named by its path: a QSettings on the user scope would also read the organisation's file beside the folder.
    return QSettings(settingsFolder() + QStringLiteral("/Analytics.ini"), QSettings::IniFormat);
}

} // namespace

ApplicationLifecycleEvents::ApplicationLifecycleEvents(AnalyticsClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client)
    // The build has one number; it stands for both the version and the build of the events.
    , m_build(UserTraits::currentVersion())
{
    QTimer::singleShot(0, this, &ApplicationLifecycleEvents::applicationDidFinishLaunching);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &ApplicationLifecycleEvents::onApplicationStateChanged);
        m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
}

QString ApplicationLifecycleEvents::stateFilePath()
{
    return stateFile().fileName();
}

void ApplicationLifecycleEvents::applicationDidFinishLaunching()
{
    QSettings state = stateFile();
    const QString previousVersion = state.value(versionKey).toString();
    const QString previousBuild = state.value(buildKey).toString();
    if (!state.contains(buildKey)) {
        m_client.track(QStringLiteral("Application Installed"),
                       OrderedJsonObject().add(versionKey, m_build).add(buildKey, m_build));
    } else if (previousBuild != m_build) {
        m_client.track(QStringLiteral("Application Updated"),
                       OrderedJsonObject()
                           .add(QStringLiteral("previous_version"), previousVersion)
                           .add(QStringLiteral("previous_build"), previousBuild)
                           .add(versionKey, m_build)
                           .add(buildKey, m_build));
    }
    trackOpened(false);
    state.setValue(versionKey, m_build);
    state.setValue(buildKey, m_build);
}

// A tray program is in the foreground while one of its windows has the focus.
void ApplicationLifecycleEvents::onApplicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active) {
        return;
    }
    m_active = active;
    if (!active) {
        m_backgrounded = true;
        m_client.track(QStringLiteral("Application Backgrounded"));
    } else if (m_backgrounded) {
        trackOpened(true);
    }
}

void ApplicationLifecycleEvents::trackOpened(bool fromBackground)
{
    m_client.track(QStringLiteral("Application Opened"), OrderedJsonObject()
                                                             .add(QStringLiteral("from_background"), fromBackground)
                                                             .add(versionKey, m_build)
                                                             .add(buildKey, m_build));
}

} // namespace quillwork

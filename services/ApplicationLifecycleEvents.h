#pragma once

#include <QObject>
#include <QString>

namespace quillwork {

class AnalyticsClient;

// The application's lifecycle as analytics track events, once launching has finished (the first turn of the event
// loop, after the start-up's identify and first screen): "Application Installed" on the first launch, "Application
// Updated" on the first launch of another build, then "Application Opened"; later "Application Backgrounded" when
// the application leaves the foreground and "Application Opened" (from the background) when it comes back. The last
// launch's build is kept in a small file beside the settings, written only while analytics is on.
class ApplicationLifecycleEvents final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationLifecycleEvents)

public:
    explicit ApplicationLifecycleEvents(AnalyticsClient& client, QObject* parent = nullptr);

    // "$XDG_CONFIG_HOME/<application identifier>/Analytics.ini".
    static QString stateFilePath();

private:
    void applicationDidFinishLaunching();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void trackOpened(bool fromBackground);

    AnalyticsClient& m_client;
    const QString m_build;
    bool m_active = false;
    bool m_backgrounded = false;
};

} // namespace quillwork

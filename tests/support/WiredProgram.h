#pragma once

#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/LaunchAtLogin.h"
#include "app/ShortcutRoad.h"
#include "app/ui/QuillworkProgram.h"
#include "base/BuildSettings.h"
#include "dictation/ui/DictationFeature.h"
#include "manager/ui/ManagerFeature.h"
#include "memory/QuitOnceStored.h"
#include "memory/ui/MemoryFeature.h"
#include "menu/ScreenshotAction.h"
#include "menu/ui/MenuFeature.h"
#include "qa/ui/QAFeature.h"
#include "services/AnalyticsClient.h"
#include "services/ScreenshotService.h"
#include "services/UserNotificationSender.h"
#include "services/chat/ChatService.h"
#include "services/network/ServiceEndpoints.h"
#include "services/platform/linux/LinuxPlatform.h"
#include "services/version/VersionChecker.h"
#include "settings/SettingsFeature.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace quillwork::testing {

// What a test hands the program: the service addresses, its folders, and the edges it fakes or watches.
struct WiredProgramSetup {
    ServiceEndpoints endpoints{};
    // Holds the memory file.
    QString memoryFolder{};
    // Holds the dictation's recordings.
    QString recordingsFolder{};
    // Where every part tells the user; the platform's notification centre when null.
    UserNotificationCenterProtocol* notificationCenter = nullptr;
    // The shortcuts' back-end; the platform's when null.
    GlobalShortcutBackend* shortcutBackend = nullptr;
    // The audio dictation records with, made over the platform's; the platform's own when empty.
    std::function<AudioBackend&(AudioBackend& platformAudio)> audio{};
    // Receives the windows' usage-analytics screen events; none are watched when empty.
    std::function<void(const QString& title)> screenEvent{};
    // Where usage analytics go (nowhere when empty), and how often a batch leaves.
    QUrl analyticsEndpoint{};
    QString analyticsWriteKey{};
    std::chrono::milliseconds analyticsInterval = AnalyticsClient::flushInterval;
    // The product site the update check asks (none when empty), and the version of the running build.
    QUrl productSite{};
    QString buildVersion = QString::fromUtf8(buildSettings::buildVersion);
    // The name of the launch-at-login entry: a test program's, unless the test keeps a config folder of its own.
    QString launchAtLoginEntry = QStringLiteral("io.quillwork.Quillwork.test");
    // The contents the windows show, picked from the real ones (a stand-in for a window the test does not try);
    // the real ones when empty.
    std::function<SceneViews(const SceneViews& real)> views{};
};

// The program's objects as the composition root wires them, on the test desktop's Linux platform. Nothing is
// started: a test starts what it tries (shortcuts.start(), program.start(), memory.loadAtLaunch()), as the composition
// root does at the end.
class WiredProgram {
public:
    explicit WiredProgram(WiredProgramSetup setup);
    WiredProgram(const WiredProgram&) = delete;
    WiredProgram& operator=(const WiredProgram&) = delete;

    QNetworkAccessManager network;
    ServiceEndpoints endpoints;
    std::function<void(const QString& title)> screenEvent;
    AnalyticsClient analytics;
    LinuxPlatform platform;
    UserNotificationCenterProtocol& notificationCenter;
    AudioBackend& audio;
    AppSettings settings;
    BusyFlag shortcutBusy;
    ChatService chat;
    VersionChecker versionChecker;
    MemoryFeature memory;
    UserNotificationSender quitNotifications;
    QuitOnceStored quit;
    UserNotificationSender dictationNotifications;
    DictationFeature dictation;
    const QAFeature qa;
    const ManagerFeature manager;
    ScreenshotService screenshots;
    UserNotificationSender screenshotNotifications;
    ScreenshotAction screenshotAction;
    // Made before the windows, which go first: the settings window's recorders hold the shortcuts.
    ShortcutRoad shortcuts;
    UserNotificationSender settingsNotifications;
    const LaunchAtLogin launchAtLogin;
    const SettingsFeature settingsWindow;
    QuillworkProgram program;
    MenuFeature menu;
};

} // namespace quillwork::testing

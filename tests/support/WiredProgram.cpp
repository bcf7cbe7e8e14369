#include "tests/support/WiredProgram.h"

#include "settings/MemorySizeRow.h"
#include "settings/OllamaTestBackend.h"

namespace quillwork::testing {

namespace {

UserNotificationCenterProtocol& notificationCenterOf(const WiredProgramSetup& setup, LinuxPlatform& platform)
{
    return setup.notificationCenter ? *setup.notificationCenter : platform.notificationCenter();
}

GlobalShortcutBackend& shortcutBackendOf(const WiredProgramSetup& setup, LinuxPlatform& platform)
{
    return setup.shortcutBackend ? *setup.shortcutBackend : platform.globalShortcutBackend();
}

AudioBackend& audioOf(const WiredProgramSetup& setup, LinuxPlatform& platform)
{
    return setup.audio ? setup.audio(platform.audio()) : platform.audio();
}

SceneViews picked(const WiredProgramSetup& setup, const SceneViews& real)
{
    return setup.views ? setup.views(real) : real;
}

} // namespace

WiredProgram::WiredProgram(WiredProgramSetup setup)
    : endpoints(setup.endpoints)
    , screenEvent(setup.screenEvent ? setup.screenEvent : [](const QString&) {})
    , analytics(setup.analyticsEndpoint, setup.analyticsWriteKey, network, setup.analyticsInterval)
    , notificationCenter(notificationCenterOf(setup, platform))
    , audio(audioOf(setup, platform))
    , chat(network, settings, endpoints)
    , versionChecker(network, setup.productSite, setup.buildVersion)
    , memory(settings, network, chat, notificationCenter, platform.clipboardText(), endpoints, setup.memoryFolder,
             screenEvent)
    , quitNotifications(notificationCenter)
    , quit(memory.memory(), quitNotifications)
    , dictationNotifications(notificationCenter)
    , dictation(settings, DictationEnvironment{memory.memory(), audio, platform.speechRecognition(), network, endpoints,
                                               dictationNotifications, [] {}, screenEvent, setup.recordingsFolder})
    , qa(settings, chat, analytics, platform.clipboardText(), network)
    , manager(
          ManagerPanes{memory.itemListView(), memory.memorizeView(false), dictation.voiceView(), memory.recallView()},
          screenEvent)
    , screenshots(platform.screenshotBackend())
    , screenshotNotifications(notificationCenter)
    , screenshotAction(settings, shortcutBusy, screenshots, memory.memory(), network, endpoints,
                       screenshotNotifications, [] {})
    , shortcuts(
          settings, shortcutBusy, shortcutBackendOf(setup, platform), platform.selectedText(), notificationCenter, chat,
          [] {}, [this] { screenshotAction.performScreenshot(); })
    , settingsNotifications(notificationCenter)
    , launchAtLogin(setup.launchAtLoginEntry, QStringLiteral("/usr/bin/quillwork"))
    , settingsWindow(SettingsEnvironment{settings, shortcuts.shortcuts(), platform.accessibilityTrust(),
                                         settingsNotifications, versionChecker, &memory.memory(), launchAtLogin,
                                         setup.productSite,
                                         ollamaTestBackend(network, settings, chat, endpoints.transferTimeout),
                                         &MemorySizeRow::askToWipe, screenEvent})
    , program(
          settings, shortcutBusy, analytics, notificationCenter,
          [](const AppDelegate::AuthorizationCompletion& done) { done(true, QString()); },
          picked(setup, SceneViews{qa.qaView(), manager.managerView(), memory.memorizeView(), memory.recallView(),
                                   dictation.voiceView(), settingsWindow.settingsView()}))
    , menu(MenuServices{program.app(), chat, memory.memory(), versionChecker, shortcuts.shortcuts(), analytics,
                        screenshots, platform.textRecognizer(), platform.clipboardText(), [] {}, quit},
           program.tray())
{}

} // namespace quillwork::testing

// The composition root: wires the Linux platform and the real service addresses into the program's features.
#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/LaunchAtLogin.h"
#include "app/ProgramUrl.h"
#include "app/ShortcutRoad.h"
#include "app/SingleInstance.h"
#include "app/TokenStore.h"
#include "app/linux/DesktopSession.h"
#include "app/linux/NotificationServerCheck.h"
#include "app/linux/QuitOnSignals.h"
#include "app/ui/QuillworkProgram.h"
#include "base/BuildSettings.h"
#include "base/FreedMemory.h"
#include "dictation/ui/DictationFeature.h"
#include "manager/ui/ManagerFeature.h"
#include "memory/QuitOnceStored.h"
#include "memory/ui/MemoryFeature.h"
#include "menu/ScreenshotAction.h"
#include "menu/ui/MenuFeature.h"
#include "qa/ui/QAFeature.h"
#include "services/Analytics.h"
#include "services/ScreenshotService.h"
#include "services/chat/ChatService.h"
#include "services/network/ServiceEndpoints.h"
#include "services/platform/linux/LinuxPlatform.h"
#include "services/version/VersionChecker.h"
#include "settings/MemorySizeRow.h"
#include "settings/OllamaTestBackend.h"
#include "settings/SettingsFeature.h"
#include "widgets/symbols/ApplicationIcon.h"

#include <QApplication>
#include <QNetworkAccessManager>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    using namespace quillwork;

    setUpAllocator();
    if (const std::optional<int> refused = DesktopSession::refuseWithoutDisplay(argc, argv)) {
        return *refused;
    }
    QApplication application(argc, argv);
    if (const std::optional<int> refused = DesktopSession::refuseWithoutSessionBus()) {
        return *refused;
    }
    QGuiApplication::setDesktopFileName(QString::fromLatin1(buildSettings::applicationId));
    QApplication::setWindowIcon(applicationIcon());
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // The desktop opens one of the program's URLs by starting the program with it (its launcher entry's "%u").
    const std::optional<QUrl> openedUrl = programUrl::fromArguments(QCoreApplication::arguments());
    SingleInstance instance;
    if (!instance.claim(openedUrl)) {
        return 0;
    }
    // Watched from the start, so that a logout while the program starts ends it as a Quit does; the quit road that
    // waits for the memory takes over once the memory is made.
    std::optional<QuitOnceStored> quit;
    const QuitOnSignals quitOnSignals([&quit] {
        if (quit) {
            quit->requestQuit();
        } else {
            QCoreApplication::quit();
        }
    });
    // One settings object, so every window that shows a setting hears every change of it. Made first: it keeps the
    // settings file to its user, or refuses one that is not, before anything reads or writes there.
    AppSettings settings;
    if (const QString refusal = settings.fileRefusal(); !refusal.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("Quillwork cannot start: %1. Its settings file must be a regular file "
                                             "of yours: move that one aside and start Quillwork again.\n")
                                  .arg(refusal)),
                   stderr);
        return 1;
    }
    TokenStore::instance().load();
    LinuxPlatform platform;
    QNetworkAccessManager network;
    const ServiceEndpoints endpoints = ServiceEndpoints::publicServices();
    const auto screenEvent = [](const QString& title) { analytics().screen(title); };
    const auto beep = [] { QApplication::beep(); };
    // One busy flag, which the shortcut actions set and the tray shows.
    BusyFlag shortcutBusy;
    ChatService chat(network, settings, endpoints);
    VersionChecker versionChecker(network);

    MemoryFeature memory(settings, network, chat, platform.notificationCenter(), platform.clipboardText(), endpoints,
                         QString(), screenEvent);
    // The Quit item and the quit signals end the program once the texts handed over are stored.
    UserNotificationSender quitNotifications(platform.notificationCenter());
    quit.emplace(memory.memory(), quitNotifications);
    UserNotificationSender dictationNotifications(platform.notificationCenter());
    DictationFeature dictation(settings, DictationEnvironment{memory.memory(), platform.audio(),
                                                              platform.speechRecognition(), network, endpoints,
                                                              dictationNotifications, beep, screenEvent, QString()});
    const QAFeature qa(settings, chat, analytics(), platform.clipboardText(), network);
    const ManagerFeature manager(
        ManagerPanes{memory.itemListView(), memory.memorizeView(false), dictation.voiceView(), memory.recallView()},
        screenEvent);

    ScreenshotService screenshots(platform.screenshotBackend());
    UserNotificationSender screenshotNotifications(platform.notificationCenter());
    ScreenshotAction screenshotAction(settings, shortcutBusy, screenshots, memory.memory(), network, endpoints,
                                      screenshotNotifications, beep);
    // Made before the windows, which go first: the settings window's recorders hold the shortcuts.
    ShortcutRoad shortcuts(settings, shortcutBusy, platform.globalShortcutBackend(), platform.selectedText(),
                           platform.notificationCenter(), chat, beep,
                           [&screenshotAction] { screenshotAction.performScreenshot(); });

    UserNotificationSender settingsNotifications(platform.notificationCenter());
    const LaunchAtLogin launchAtLogin(QString::fromLatin1(buildSettings::applicationId),
                                      QCoreApplication::applicationFilePath());
    const SettingsFeature settingsWindow(SettingsEnvironment{
        settings, shortcuts.shortcuts(), platform.accessibilityTrust(), settingsNotifications, versionChecker,
        &memory.memory(), launchAtLogin, VersionChecker::configuredProductSite(),
        ollamaTestBackend(network, settings, chat, endpoints.transferTimeout), &MemorySizeRow::askToWipe, screenEvent});

    QuillworkProgram program(settings, shortcutBusy, analytics(), platform.notificationCenter(),
                             sessionBusNotificationAuthorization(),
                             SceneViews{qa.qaView(), manager.managerView(), memory.memorizeView(), memory.recallView(),
                                        dictation.voiceView(), settingsWindow.settingsView()});
    const MenuFeature menu(MenuServices{program.app(), chat, memory.memory(), versionChecker, shortcuts.shortcuts(),
                                        analytics(), screenshots, platform.textRecognizer(), platform.clipboardText(),
                                        beep, *quit},
                           program.tray());
    QObject::connect(&instance, &SingleInstance::menuRequested, &program.tray(), &TrayIcon::popUpMenu);
    QObject::connect(&instance, &SingleInstance::urlOpened, &program.app(), &QuillworkApp::openURL);
    shortcuts.start();
    program.start();
    if (openedUrl) {
        program.app().openURL(*openedUrl);
    }
    memory.loadAtLaunch();
    return QApplication::exec();
}

#pragma once

#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/ShortcutRoad.h"
#include "app/ui/QuillworkProgram.h"
#include "memory/ui/MemoryFeature.h"
#include "menu/ScreenshotAction.h"
#include "menu/ui/MenuFeature.h"
#include "menu/ui/TransformMenuView.h"
#include "services/AnalyticsClient.h"
#include "services/ScreenshotService.h"
#include "services/chat/ChatService.h"
#include "services/network/ServiceEndpoints.h"
#include "services/platform/NullSelectedTextBackend.h"
#include "services/platform/linux/TesseractTextRecognizer.h"
#include "services/platform/linux/X11ClipboardTextReader.h"
#include "services/platform/linux/X11ScreenshotBackend.h"
#include "services/version/VersionChecker.h"

#include <QMenu>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QString>

#include <functional>

namespace quillwork::testing {

class FakeBackendServer;

// The program as the composition root wires it for the tray's menu, with the fake back-end at every service
// address, the memory in `memoryDirectory`, and the real tray icon, screen capture and text recognition of the
// test desktop. The shortcut back-end is the caller's (the X11 grabs, or none); the shortcuts are grabbed.
class MenuProgram final {
public:
    MenuProgram(FakeBackendServer& server, UserNotificationCenterProtocol& notificationCenter,
                GlobalShortcutBackend& shortcutBackend, const QString& memoryDirectory);

    QMenu& trayMenu() { return *program.tray().menu(); }
    AppSettings& settings() { return appSettings; }

    // Clicks the tray icon in the tray host, as a user does, and waits for the menu.
    bool openTrayMenu();
    // Opens the tray's menu and follows the labels through the submenus; clicks the last one.
    bool choose(const QStringList& path);

    // An item's label as the menu shows it: without its mnemonic marks and shortcut column.
    static QString shownLabel(const QAction* action);
    static QAction* findAction(const QMenu& menu, const QString& label);
    static void clickAt(const QPoint& global);

    QNetworkAccessManager network;
    ServiceEndpoints endpoints;
    AnalyticsClient analytics;
    AppSettings appSettings;
    BusyFlag shortcutBusy;
    QuillworkProgram program;
    ChatService chat;
    // The clipboard read as the program reads it: the test desktop is an X server.
    std::unique_ptr<X11ClipboardTextReader> clipboard;
    MemoryFeature memory;
    VersionChecker versionChecker;
    X11ScreenshotBackend screenshotBackend;
    ScreenshotService screenshots;
    TesseractTextRecognizer recognizer;
    UserNotificationSender notifications;
    ScreenshotAction screenshotAction;
    NullSelectedTextBackend noSelection;
    ShortcutRoad shortcutRoad;
    MenuFeature menu;
};

} // namespace quillwork::testing

#pragma once

#include "tests/support/WiredProgram.h"

#include <QMenu>
#include <QString>

namespace quillwork::testing {

class FakeBackendServer;

// The program as the composition root wires it, tried through the tray's menu: the fake back-end at every service
// address, the memory in `memoryDirectory`, a stand-in in every window, and the real tray icon, screen capture and
// text recognition of the test desktop. The shortcut back-end is the caller's (the X11 grabs, or none); the
// shortcuts are grabbed.
class MenuProgram final : public WiredProgram {
public:
    MenuProgram(FakeBackendServer& server, UserNotificationCenterProtocol& center,
                GlobalShortcutBackend& shortcutBackend, const QString& memoryDirectory);

    QMenu& trayMenu() { return *program.tray().menu(); }

    // Clicks the tray icon in the tray host, as a user does, and waits for the menu.
    bool openTrayMenu();
    // Opens the tray's menu and follows the labels through the submenus; clicks the last one.
    bool choose(const QStringList& path);

    // An item's label as the menu shows it: without its mnemonic marks and shortcut column.
    static QString shownLabel(const QAction* action);
    static QAction* findAction(const QMenu& menu, const QString& label);
    static void clickAt(const QPoint& global);
};

} // namespace quillwork::testing

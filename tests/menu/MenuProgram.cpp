#include "MenuProgram.h"

#include "tests/support/FakeBackendServer.h"
#include "tests/support/StandInViews.h"

#include <QProcess>
#include <QTest>

using namespace std::chrono_literals;

namespace quillwork::testing {

MenuProgram::MenuProgram(FakeBackendServer& server, UserNotificationCenterProtocol& center,
                         GlobalShortcutBackend& shortcutBackend, const QString& memoryDirectory)
    : WiredProgram({.endpoints = {server.baseUrl(), server.baseUrl(), 30s},
                    .memoryFolder = memoryDirectory,
                    .notificationCenter = &center,
                    .shortcutBackend = &shortcutBackend,
                    .analyticsEndpoint = server.baseUrl(),
                    .analyticsWriteKey = QStringLiteral("key"),
                    .analyticsInterval = 50ms,
                    .productSite = server.baseUrl(),
                    .buildVersion = QStringLiteral("1"),
                    .views = [](const SceneViews&) { return standInViews(); }})
{
    shortcuts.start();
    program.start();
    memory.loadAtLaunch();
}

bool MenuProgram::openTrayMenu()
{
    QSystemTrayIcon& icon = program.tray().systemTrayIcon();
    if (!QTest::qWaitFor([&icon] { return icon.geometry().isValid() && icon.geometry().x() > 0; })) {
        return false;
    }
    // A tray host that has just embedded the icon may not take the first click yet: click until the menu is up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        clickAt(icon.geometry().center());
        if (QTest::qWaitFor([this] { return trayMenu().isVisible(); }, 2000)) {
            return true;
        }
    }
    return false;
}

bool MenuProgram::choose(const QStringList& path)
{
    if (!openTrayMenu()) {
        return false;
    }
    QMenu* shown = &trayMenu();
    for (const QString& label : path) {
        QAction* action = findAction(*shown, label);
        if (!action || !action->isVisible()) {
            qWarning("no item %s", qPrintable(label));
            return false;
        }
        clickAt(shown->mapToGlobal(shown->actionGeometry(action).center()));
        if (QMenu* submenu = action->menu()) {
            if (!QTest::qWaitFor([submenu] { return submenu->isVisible(); })) {
                return false;
            }
            shown = submenu;
        }
    }
    return QTest::qWaitFor([this] { return !trayMenu().isVisible(); });
}

QString MenuProgram::shownLabel(const QAction* action)
{
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

QAction* MenuProgram::findAction(const QMenu& menu, const QString& label)
{
    for (QAction* action : menu.actions()) {
        if (shownLabel(action) == label) {
            return action;
        }
    }
    return nullptr;
}

void MenuProgram::clickAt(const QPoint& global)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace quillwork::testing

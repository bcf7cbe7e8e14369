#include "app/ui/TrayIcon.h"

#include "app/Log.h"
#include "app/QuillworkApp.h"
#include "app/WindowOpener.h"
#include "widgets/symbols/TrayIconArt.h"

#include <QCoreApplication>
#include <QCursor>

namespace quillwork {

TrayIcon::TrayIcon(QuillworkApp& app, WindowOpener& windows, QObject* parent)
    : QObject(parent)
{
    m_menu.addAction(tr("Settings…"), this, [&windows] { windows.openWindow(QStringLiteral("settings-window")); });
    m_menu.addSeparator();
    m_menu.addAction(tr("Quit"), QCoreApplication::instance(), &QCoreApplication::quit);

    m_icon.setToolTip(QStringLiteral("Quillwork"));
    m_icon.setContextMenu(&m_menu);
    showBusySymbol(app.isBusy());
    connect(&app, &QuillworkApp::busyChanged, this, &TrayIcon::showBusySymbol);
    // A pull-down menu: the left button opens it as well as the right one.
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            popUpMenu();
        }
    });
}

void TrayIcon::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        logLine(QStringLiteral("=> No system tray here: start Quillwork again to bring up its menu."));
    }
    m_icon.show();
}

void TrayIcon::popUpMenu()
{
    m_menu.popup(QCursor::pos());
    m_menu.activateWindow();
}

bool TrayIcon::showsBusySymbol() const
{
    return m_showsBusySymbol;
}

QSystemTrayIcon& TrayIcon::systemTrayIcon()
{
    return m_icon;
}

QMenu& TrayIcon::menu()
{
    return m_menu;
}

void TrayIcon::showBusySymbol(bool busy)
{
    m_showsBusySymbol = busy;
    m_icon.setIcon(busy ? busyTrayIcon() : idleTrayIcon());
}

} // namespace quillwork

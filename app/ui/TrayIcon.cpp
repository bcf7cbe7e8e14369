#include "app/ui/TrayIcon.h"

#include "app/QuillworkApp.h"
#include "base/Log.h"
#include "widgets/symbols/TrayIconArt.h"

#include <QCursor>

namespace quillwork {

TrayIcon::TrayIcon(QuillworkApp& app, QObject* parent)
    : QObject(parent)
{
    m_icon.setToolTip(QStringLiteral("Quillwork"));
    showBusySymbol(app.isBusy());
    connect(&app, &QuillworkApp::busyChanged, this, &TrayIcon::showBusySymbol);
    // A pull-down menu: the left button opens it as well as the right one.
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            popUpMenu();
        }
    });
}

TrayIcon::~TrayIcon()
{
    m_icon.setContextMenu(nullptr);
}

void TrayIcon::setMenu(std::unique_ptr<QMenu> menu)
{
    m_menu = std::move(menu);
    m_icon.setContextMenu(m_menu.get());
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
    if (m_menu) {
        m_menu->popup(QCursor::pos());
        m_menu->activateWindow();
    }
}

bool TrayIcon::showsBusySymbol() const
{
    return m_showsBusySymbol;
}

QSystemTrayIcon& TrayIcon::systemTrayIcon()
{
    return m_icon;
}

QMenu* TrayIcon::menu()
{
    return m_menu.get();
}

void TrayIcon::showBusySymbol(bool busy)
{
    m_showsBusySymbol = busy;
    m_icon.setIcon(busy ? busyTrayIcon() : idleTrayIcon());
}

} // namespace quillwork

#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace quillwork {

class QuillworkApp;
class WindowOpener;

// The program's face on the desktop: an icon in the desktop's tray, labelled "Quillwork", that shows its
// busy symbol while the application is busy, with the application's menu.
class TrayIcon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    TrayIcon(QuillworkApp& app, WindowOpener& windows, QObject* parent = nullptr);

    void show();
    // Shows the menu at the pointer: a second start of the program asks for it, on desktops without a tray too.
    void popUpMenu();

    bool showsBusySymbol() const;
    QSystemTrayIcon& systemTrayIcon();
    QMenu& menu();

private:
    void showBusySymbol(bool busy);

    QMenu m_menu;
    QSystemTrayIcon m_icon;
    bool m_showsBusySymbol = false;
};

} // namespace quillwork

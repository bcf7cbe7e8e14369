#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace quillwork {

class QuillworkApp;

// The program's face on the desktop: an icon in the desktop's tray, labelled "Quillwork", that shows its
// busy symbol while the application is busy, with the application's menu.
class TrayIcon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    explicit TrayIcon(QuillworkApp& app, QObject* parent = nullptr);
    ~TrayIcon() override;

    void show();
    // The menu that the icon and popUpMenu() show; the icon keeps it.
    void setMenu(std::unique_ptr<QMenu> menu);
    // Shows the menu at the pointer: a second start of the program asks for it, on desktops without a tray too.
    void popUpMenu();

    bool showsBusySymbol() const;
    QSystemTrayIcon& systemTrayIcon();
    // Null until a menu is set.
    QMenu* menu();

private:
    void showBusySymbol(bool busy);

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon m_icon;
    bool m_showsBusySymbol = false;
};

} // namespace quillwork

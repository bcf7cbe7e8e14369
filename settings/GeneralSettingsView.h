#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace quillwork {

class AccessibilityRow;
class AppSettings;
class LaunchAtLogin;
class ShortcutRows;
class SimilarityIndexController;
class UserNotificationSender;
struct SettingsEnvironment;

// The "General" tab: the global shortcuts, accessibility access, launch at login, sounds, notifications and the
// memory's size with its wipe. Every control writes at once; there is no Save button.
class GeneralSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralSettingsView)

public:
    explicit GeneralSettingsView(const SettingsEnvironment& environment, QWidget* parent = nullptr);

    // Shows the stored settings.
    void refresh();

    ShortcutRows* shortcutRows() const { return m_shortcutRows; }
    AccessibilityRow* accessibilityRow() const { return m_accessibilityRow; }
    QCheckBox* launchAtLoginToggle() const { return m_launchAtLogin; }
    QCheckBox* playSoundsToggle() const { return m_playSounds; }
    QCheckBox* showNotificationsToggle() const { return m_showNotifications; }
    QPushButton* enableNotificationsButton() const { return m_enableNotifications; }
    QLabel* launchAtLoginError() const { return m_launchAtLoginError; }

private:
    QWidget* memoryBlock(SimilarityIndexController& memory, const std::function<bool(QMessageBox&)>& confirmWipe);
    void addToggles(QVBoxLayout* column);
    void addNotificationsRow(QVBoxLayout* column);
    void setLaunchAtLogin(bool enabled);

    AppSettings& m_appSettings;
    const LaunchAtLogin& m_launchAtLoginEntry;
    UserNotificationSender& m_notifications;
    ShortcutRows* m_shortcutRows;
    AccessibilityRow* m_accessibilityRow;
    QCheckBox* m_launchAtLogin = nullptr;
    QLabel* m_launchAtLoginError = nullptr;
    QCheckBox* m_playSounds = nullptr;
    QCheckBox* m_showNotifications = nullptr;
    QPushButton* m_enableNotifications = nullptr;
};

} // namespace quillwork

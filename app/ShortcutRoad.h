#pragma once

#include "app/CleanTextAction.h"
#include "app/GlobalShortcuts.h"
#include "app/ShortcutHandlers.h"
#include "services/UserNotificationSender.h"

#include <QObject>
#include <QSettings>

namespace quillwork {

class ChatService;
class UserNotificationCenterProtocol;

// Everything behind the five global shortcuts, wired once by the composition root (and by the end-to-end tests):
// the shortcuts with their grabs and storage in the settings file, their handlers, and the clean-text action.
// The settings window and the menu reach the shortcuts through shortcuts().
class ShortcutRoad final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutRoad)

public:
    ShortcutRoad(AppSettings& settings, BusyFlag& busy, GlobalShortcutBackend& shortcutBackend,
                 SelectedTextBackend& selectedText, UserNotificationCenterProtocol& notificationCenter,
                 ChatService& chat, std::function<void()> beep, std::function<void()> performScreenshot = {},
                 QObject* parent = nullptr);

    // Grabs the shortcuts; from here on they act.
    void start();

    GlobalShortcuts& shortcuts() { return m_shortcuts; }
    CleanTextAction& cleanText() { return m_cleanText; }

private:
    QSettings m_shortcutStore;
    GlobalShortcuts m_shortcuts;
    UserNotificationSender m_notifications;
    CleanTextAction m_cleanText;
    ShortcutHandlers m_handlers;
};

} // namespace quillwork

#include "app/ShortcutRoad.h"

#include "base/SettingsLocation.h"

namespace quillwork {

ShortcutRoad::ShortcutRoad(AppSettings& settings, BusyFlag& busy, GlobalShortcutBackend& shortcutBackend,
                           SelectedTextBackend& selectedText, UserNotificationCenterProtocol& notificationCenter,
                           ChatService& chat, std::function<void()> beep, std::function<void()> performScreenshot,
                           QObject* parent)
    : QObject(parent)
    , m_shortcutStore(settingsFilePath(), QSettings::IniFormat)
    , m_shortcuts(shortcutBackend, m_shortcutStore)
    , m_notifications(notificationCenter)
    , m_cleanText(settings, busy, selectedText, m_notifications, chat, std::move(beep))
    , m_handlers(m_shortcuts, settings, m_cleanText, std::move(performScreenshot))
{}

void ShortcutRoad::start()
{
    m_shortcuts.start();
}

} // namespace quillwork

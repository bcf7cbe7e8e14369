#include "app/ShortcutHandlers.h"

#include "app/AppSettings.h"
#include "app/CleanTextAction.h"
#include "app/GlobalShortcuts.h"
#include "app/WindowOpener.h"
#include "base/WindowId.h"

namespace quillwork {

ShortcutHandlers::ShortcutHandlers(GlobalShortcuts& shortcuts, AppSettings& settings, CleanTextAction& cleanText,
                                   std::function<void()> performScreenshot, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_cleanText(cleanText)
    , m_performScreenshot(std::move(performScreenshot))
{
    connect(&shortcuts, &GlobalShortcuts::activated, this, &ShortcutHandlers::handle);
}

void ShortcutHandlers::handle(ShortcutName name)
{
    switch (name) {
    case ShortcutName::memorize:
        WindowOpener::showWindow(WindowId::content);
        break;
    case ShortcutName::dictate:
        openVoiceWindow();
        break;
    case ShortcutName::recall:
        WindowOpener::showWindow(WindowId::search);
        break;
    case ShortcutName::screenshot:
        if (m_performScreenshot) {
            m_performScreenshot();
        }
        break;
    case ShortcutName::cleanText:
        m_cleanText.cleanSelectedText();
        break;
    }
}

void ShortcutHandlers::openVoiceWindow()
{
    if (!m_settings.availableAudioModels(allCases<AudioModel>()).isEmpty()) {
        WindowOpener::showWindow(WindowId::voice);
    }
}

} // namespace quillwork

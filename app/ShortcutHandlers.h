#pragma once

#include "app/ShortcutName.h"

#include <QObject>

#include <functional>

namespace quillwork {

class AppSettings;
class CleanTextAction;
class GlobalShortcuts;

// What each global shortcut does when its combination is let go of: memorize, recall and dictate open their
// windows, clean text runs the clean-text action, screenshot runs the screen-capture action.
class ShortcutHandlers final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutHandlers)

public:
    // `performScreenshot` runs the screen-capture action; without one the shortcut does nothing.
    ShortcutHandlers(GlobalShortcuts& shortcuts, AppSettings& settings, CleanTextAction& cleanText,
                     std::function<void()> performScreenshot, QObject* parent = nullptr);

    void handle(ShortcutName name);

private:
    void openVoiceWindow();

    AppSettings& m_settings;
    CleanTextAction& m_cleanText;
    std::function<void()> m_performScreenshot;
};

} // namespace quillwork

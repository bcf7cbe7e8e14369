#pragma once

#include "app/ShortcutName.h"

#include <QObject>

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
    ShortcutHandlers(GlobalShortcuts& shortcuts, AppSettings& settings, CleanTextAction& cleanText,
                     QObject* parent = nullptr);

    void handle(ShortcutName name);

private:
    void openVoiceWindow();

    AppSettings& m_settings;
    CleanTextAction& m_cleanText;
};

} // namespace quillwork

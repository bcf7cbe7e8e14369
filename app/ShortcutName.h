#pragma once

#include <QKeyCombination>
#include <QString>

#include <array>

namespace quillwork {

// The program's five system-wide shortcuts.
enum class ShortcutName { cleanText, memorize, recall, dictate, screenshot };

inline constexpr std::array allShortcutNames{ShortcutName::cleanText, ShortcutName::memorize, ShortcutName::recall,
                                             ShortcutName::dictate, ShortcutName::screenshot};

// The name as stored in the settings file and written in log lines ("cleanText").
QString shortcutNameText(ShortcutName name);

// Super+Alt with T, M, R, D or S.
QKeyCombination defaultShortcut(ShortcutName name);

} // namespace quillwork

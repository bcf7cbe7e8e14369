#pragma once

#include <QKeyCombination>
#include <QList>

#include <optional>

namespace quillwork {

// Why a combination cannot be a global shortcut. A global shortcut takes its combination from every other
// application, so only one that applications leave to the desktop will do: one with Super, with Ctrl and Alt
// together, or on a function key beyond F12, which keyboards hardly have and applications therefore leave alone.
enum class ShortcutRefusal {
    ordinaryKey,   // a plain or Shift-only key, or one modifier on a key: applications type or edit with it
    commandKey,    // F1 to F12 in the same way: applications give them commands (F1 help, F5 reload, Ctrl+F4)
    closesWindow,  // Alt+F4, which the desktop keeps for closing windows
    heldByAnother, // another of the program's shortcuts has it
};

// None when the combination may be recorded; `others` are the combinations of the program's other shortcuts.
std::optional<ShortcutRefusal> shortcutRefusal(QKeyCombination combination, const QList<QKeyCombination>& others);

} // namespace quillwork

#include "app/ShortcutRule.h"

namespace quillwork {

namespace {

constexpr Qt::KeyboardModifiers heldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isKeyboardFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

bool isExtraFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F13 && key <= Qt::Key_F35;
}

} // namespace

std::optional<ShortcutRefusal> shortcutRefusal(QKeyCombination combination, const QList<QKeyCombination>& others)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & heldModifiers;
    const Qt::Key key = combination.key();
    if (key == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        return ShortcutRefusal::closesWindow;
    }
    const bool leftToTheDesktop = modifiers.testFlag(Qt::MetaModifier) ||
                                  modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier) || isExtraFunctionKey(key);
    if (!leftToTheDesktop) {
        return isKeyboardFunctionKey(key) ? ShortcutRefusal::commandKey : ShortcutRefusal::ordinaryKey;
    }
    const QKeyCombination held(modifiers, key);
    for (const QKeyCombination other : others) {
        if (QKeyCombination(other.keyboardModifiers() & heldModifiers, other.key()) == held) {
            return ShortcutRefusal::heldByAnother;
        }
    }
    return std::nullopt;
}

} // namespace quillwork

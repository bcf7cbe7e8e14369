#include "app/ShortcutName.h"

namespace quillwork {

QString shortcutNameText(ShortcutName name)
{
    switch (name) {
    case ShortcutName::cleanText:
        return QStringLiteral("cleanText");
    case ShortcutName::memorize:
        return QStringLiteral("memorize");
    case ShortcutName::recall:
        return QStringLiteral("recall");
    case ShortcutName::dictate:
        return QStringLiteral("dictate");
    case ShortcutName::screenshot:
        return QStringLiteral("screenshot");
    }
    Q_UNREACHABLE();
}

QKeyCombination defaultShortcut(ShortcutName name)
{
    const auto superAlt = Qt::MetaModifier | Qt::AltModifier;
    switch (name) {
    case ShortcutName::cleanText:
        return QKeyCombination(superAlt, Qt::Key_T);
    case ShortcutName::memorize:
        return QKeyCombination(superAlt, Qt::Key_M);
    case ShortcutName::recall:
        return QKeyCombination(superAlt, Qt::Key_R);
    case ShortcutName::dictate:
        return QKeyCombination(superAlt, Qt::Key_D);
    case ShortcutName::screenshot:
        return QKeyCombination(superAlt, Qt::Key_S);
    }
    Q_UNREACHABLE();
}

} // namespace quillwork

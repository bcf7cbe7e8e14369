#include "settings/ShortcutRecorder.h"

#include "app/GlobalShortcuts.h"

#include <QLineEdit>

namespace quillwork {

ShortcutRecorder::ShortcutRecorder(GlobalShortcuts& shortcuts, ShortcutName name, QWidget* parent)
    : QKeySequenceEdit(parent)
    , m_shortcuts(shortcuts)
    , m_name(name)
{
    setClearButtonEnabled(true);
    showStored();
    connect(this, &QKeySequenceEdit::editingFinished, this, &ShortcutRecorder::store);
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        // The clear button empties the field without finishing an edit.
        if (!m_showing && sequence.isEmpty())
            store();
    });
    connect(&m_shortcuts, &GlobalShortcuts::shortcutChanged, this, [this](ShortcutName changed) {
        if (changed == m_name)
            showStored();
    });
}

ShortcutRecorder::~ShortcutRecorder()
{
    holdShortcuts(false);
}

void ShortcutRecorder::focusInEvent(QFocusEvent* event)
{
    holdShortcuts(true);
    QKeySequenceEdit::focusInEvent(event);
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    QKeySequenceEdit::focusOutEvent(event);
    holdShortcuts(false);
}

void ShortcutRecorder::holdShortcuts(bool hold)
{
    if (hold == m_holdingShortcuts)
        return;
    m_holdingShortcuts = hold;
    if (hold)
        m_shortcuts.suspend();
    else
        m_shortcuts.resume();
}

QString ShortcutRecorder::shownText() const
{
    const auto* field = findChild<QLineEdit*>();
    return field ? field->text() : QString();
}

void ShortcutRecorder::store()
{
    const QKeySequence recorded = keySequence();
    // A global shortcut is one combination, not a chord.
    const QKeySequence combination = recorded.isEmpty() ? QKeySequence() : QKeySequence(recorded[0]);
    if (combination != m_shortcuts.shortcut(m_name))
        m_shortcuts.setShortcut(m_name, combination);
    else
        showStored();
}

void ShortcutRecorder::showStored()
{
    m_showing = true;
    setKeySequence(m_shortcuts.shortcut(m_name));
    m_showing = false;
    // Qt writes the Super key as "Meta"; the field says it the way Linux desktops do.
    if (auto* field = findChild<QLineEdit*>())
        field->setText(m_shortcuts.displayText(m_name));
}

} // namespace quillwork

#include "settings/ShortcutRecorder.h"

#include "app/GlobalShortcuts.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace quillwork {

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// The modifier a key press adds, which the event may not count yet.
Qt::KeyboardModifiers modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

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
        if (changed == m_name) {
            setRefusal(QString());
            showStored();
        }
    });
}

ShortcutRecorder::~ShortcutRecorder()
{
    holdShortcuts(false);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    // Recorded here rather than by the base class, which starts each recording by emptying the shortcut (a window
    // closed with Alt+F4 then kept none), takes Tab as a key and writes Super as "Meta".
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (isModifierKey(key)) {
        showText(GlobalShortcuts::modifiersText(modifiers | modifierOf(key)));
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(modifiers & ~Qt::ShiftModifier)) {
        showStored();
        focusNextPrevChild(key == Qt::Key_Tab && modifiers == Qt::NoModifier);
        return;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        showStored();
        setRefusal(QString());
        return;
    }
    if (key == 0 || key == Qt::Key_unknown) {
        return;
    }
    record(event->keyCombination());
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent* event)
{
    // Modifiers let go of without a key: the field shows its combination again.
    if (isModifierKey(event->key())) {
        showStored();
    }
}

void ShortcutRecorder::focusInEvent(QFocusEvent* event)
{
    holdShortcuts(true);
    QKeySequenceEdit::focusInEvent(event);
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    QKeySequenceEdit::focusOutEvent(event);
    showStored();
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
    // The base class finishes an edit whenever the field loses the focus: nothing new, and the refusal stays said.
    if (recorded == m_shortcuts.shortcut(m_name)) {
        showStored();
        return;
    }
    if (recorded.isEmpty()) {
        setRefusal(QString());
        if (!m_shortcuts.shortcut(m_name).isEmpty())
            m_shortcuts.setShortcut(m_name, QKeySequence());
        return;
    }
    // A global shortcut is one combination, not a chord.
    record(recorded[0]);
}

void ShortcutRecorder::record(QKeyCombination combination)
{
    QList<QKeyCombination> others;
    for (const ShortcutName other : allShortcutNames) {
        const QKeySequence held = m_shortcuts.shortcut(other);
        if (other != m_name && !held.isEmpty())
            others.append(held[0]);
    }
    if (const std::optional<ShortcutRefusal> refusal = shortcutRefusal(combination, others)) {
        setRefusal(refusalText(*refusal, GlobalShortcuts::displayText(QKeySequence(combination))));
        showStored();
        return;
    }
    setRefusal(QString());
    const QKeySequence sequence(combination);
    if (sequence != m_shortcuts.shortcut(m_name))
        m_shortcuts.setShortcut(m_name, sequence);
    else
        showStored();
}

QString ShortcutRecorder::refusalText(ShortcutRefusal refusal, const QString& pressed)
{
    // All but the last refusal are mended by a combination of another kind: they say which.
    const QString instead =
        tr("Press a combination with Super, or with Ctrl and Alt together, or a function key from F13 to F35.");
    switch (refusal) {
    case ShortcutRefusal::ordinaryKey:
        return tr("%1 was not taken: other applications need it for typing or editing. %2").arg(pressed, instead);
    case ShortcutRefusal::commandKey:
        return tr("%1 was not taken: other applications and the desktop give F1 to F12 commands, such as F1 for help, "
                  "F5 for reloading a page and Ctrl+F4 for closing a tab. %2")
            .arg(pressed, instead);
    case ShortcutRefusal::closesWindow:
        return tr("%1 was not taken: the desktop closes windows with it. %2").arg(pressed, instead);
    case ShortcutRefusal::heldByAnother:
        return tr("%1 was not taken: another of Quillwork's shortcuts has it.").arg(pressed);
    }
    Q_UNREACHABLE();
}

void ShortcutRecorder::showStored()
{
    m_showing = true;
    setKeySequence(m_shortcuts.shortcut(m_name));
    m_showing = false;
    // Qt writes the Super key as "Meta"; the field says it the way Linux desktops do.
    showText(m_shortcuts.displayText(m_name));
}

void ShortcutRecorder::showText(const QString& text)
{
    if (auto* field = findChild<QLineEdit*>()) {
        // The base class empties the shortcut when its field is emptied (its clear button): showing is no edit.
        m_showing = true;
        field->setText(text);
        m_showing = false;
    }
}

void ShortcutRecorder::setRefusal(const QString& refusal)
{
    if (refusal == m_refusal)
        return;
    m_refusal = refusal;

    // Read by a screen reader with the field, beside the line shown under it.
    if (auto* field = findChild<QLineEdit*>())
        field->setAccessibleDescription(refusal);
    Q_EMIT refusalChanged(refusal);
}

} // namespace quillwork

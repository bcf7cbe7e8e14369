#include "tests/support/LateSelectionAccessible.h"

#include "tests/support/LateSelectionLineEdit.h"

#include <QThread>

namespace quillwork::testing {

LateSelectionAccessible::LateSelectionAccessible(LateSelectionLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

QAccessibleInterface* LateSelectionAccessible::create(const QString& className, QObject* object)
{
    auto* field = qobject_cast<LateSelectionLineEdit*>(object);
    if (!field || className != QLatin1String(LateSelectionLineEdit::staticMetaObject.className())) {
        return nullptr;
    }
    return new LateSelectionAccessible(field);
}

void* LateSelectionAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LateSelectionAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString LateSelectionAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? field()->text() : QAccessibleWidget::text(kind);
}

void LateSelectionAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
}

int LateSelectionAccessible::selectionCount() const
{
    return tellsSelection() && field()->hasSelectedText() ? 1 : 0;
}

void LateSelectionAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LateSelectionAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        field()->deselect();
    }
}

void LateSelectionAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0) {
        field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int LateSelectionAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void LateSelectionAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString LateSelectionAccessible::text(int startOffset, int endOffset) const
{
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int LateSelectionAccessible::characterCount() const
{
    return int(field()->text().size());
}

QRect LateSelectionAccessible::characterRect(int) const
{
    return {};
}

int LateSelectionAccessible::offsetAtPoint(const QPoint&) const
{
    return -1;
}

void LateSelectionAccessible::scrollToSubstring(int, int)
{}

QString LateSelectionAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

LateSelectionLineEdit* LateSelectionAccessible::field() const
{
    return static_cast<LateSelectionLineEdit*>(widget());
}

bool LateSelectionAccessible::tellsSelection() const
{
    if (!m_sinceFirstAsk.isValid()) {
        // Busy: the whole program is held up, as an application whose main thread is at work.
        QThread::msleep(static_cast<unsigned long>(field()->answerDelayMs()));
        m_sinceFirstAsk.start();
    }
    return m_sinceFirstAsk.hasExpired(field()->lateMs());
}

} // namespace quillwork::testing

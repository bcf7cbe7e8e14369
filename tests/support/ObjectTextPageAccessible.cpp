#include "tests/support/ObjectTextPageAccessible.h"

#include "tests/support/ObjectTextPage.h"

#include <QLabel>

namespace quillwork::testing {

ObjectTextPageAccessible::ObjectTextPageAccessible(ObjectTextPage* page)
    : QAccessibleWidget(page, QAccessible::Document)
{}

QAccessibleInterface* ObjectTextPageAccessible::create(const QString& className, QObject* object)
{
    auto* page = qobject_cast<ObjectTextPage*>(object);
    if (!page || className != QLatin1String(ObjectTextPage::staticMetaObject.className())) {
        return nullptr;
    }
    return new ObjectTextPageAccessible(page);
}

void* ObjectTextPageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ObjectTextPageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
}

void ObjectTextPageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = selectionIndex == 0 ? page()->selectionStart() : 0;
    *endOffset = selectionIndex == 0 ? page()->selectionEnd() : 0;
}

int ObjectTextPageAccessible::selectionCount() const
{
    return page()->selectionStart() < page()->selectionEnd() ? 1 : 0;
}

void ObjectTextPageAccessible::addSelection(int, int)
{}

void ObjectTextPageAccessible::removeSelection(int)
{}

void ObjectTextPageAccessible::setSelection(int, int, int)
{}

int ObjectTextPageAccessible::cursorPosition() const
{
    return page()->selectionEnd();
}

void ObjectTextPageAccessible::setCursorPosition(int)
{}

QString ObjectTextPageAccessible::text(int startOffset, int endOffset) const
{
    return page()->text().mid(startOffset, endOffset - startOffset);
}

int ObjectTextPageAccessible::characterCount() const
{
    return int(page()->text().size());
}

QRect ObjectTextPageAccessible::characterRect(int offset) const
{
    // Only where an object is: what a screen shows of the rest does not matter here.
    const QLabel* object = page()->objectAt(offset);
    return object ? QRect(object->mapToGlobal(QPoint(0, 0)), object->size()) : QRect();
}

int ObjectTextPageAccessible::offsetAtPoint(const QPoint&) const
{
    return -1;
}

void ObjectTextPageAccessible::scrollToSubstring(int, int)
{}

QString ObjectTextPageAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

ObjectTextPage* ObjectTextPageAccessible::page() const
{
    return static_cast<ObjectTextPage*>(widget());
}

} // namespace quillwork::testing

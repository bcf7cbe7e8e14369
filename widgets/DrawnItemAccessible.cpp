#include "widgets/DrawnItemAccessible.h"

namespace quillwork {

DrawnItemAccessible::DrawnItemAccessible(QWidget* owner)
    : m_owner(owner)
{}

void* DrawnItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QObject* DrawnItemAccessible::object() const
{
    return nullptr;
}

QWindow* DrawnItemAccessible::window() const
{
    const QAccessibleInterface* owner = parent();
    return owner ? owner->window() : nullptr;
}

QAccessibleInterface* DrawnItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_owner.data());
}

QAccessibleInterface* DrawnItemAccessible::child(int) const
{
    return nullptr;
}

int DrawnItemAccessible::childCount() const
{
    return 0;
}

int DrawnItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* DrawnItemAccessible::childAt(int, int) const
{
    return nullptr;
}

void DrawnItemAccessible::setText(QAccessible::Text, const QString&)
{}

} // namespace quillwork

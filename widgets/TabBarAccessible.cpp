#include "widgets/TabBarAccessible.h"

#include "widgets/PageTabAccessible.h"

#include <QTabBar>

namespace quillwork {

TabBarAccessible::TabBarAccessible(QTabBar* tabBar)
    : QAccessibleWidget(tabBar, QAccessible::PageTabList)
{}

TabBarAccessible::~TabBarAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_tabs)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* TabBarAccessible::create(const QString& className, QObject* object)
{
    if (className != QLatin1String(QTabBar::staticMetaObject.className())) {
        return nullptr;
    }
    return new TabBarAccessible(static_cast<QTabBar*>(object));
}

QTabBar* TabBarAccessible::tabBar() const
{
    return static_cast<QTabBar*>(widget());
}

int TabBarAccessible::childCount() const
{
    return tabBar()->count();
}

QAccessibleInterface* TabBarAccessible::child(int index) const
{
    if (index < 0 || index >= tabBar()->count()) {
        return nullptr;
    }
    if (const QAccessible::Id id = m_tabs.value(index)) {
        return QAccessible::accessibleInterface(id);
    }
    auto* tab = new PageTabAccessible(tabBar(), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* tab = dynamic_cast<const PageTabAccessible*>(child);
    return tab && tab->isValid() && tab->parent() == this ? tab->index() : -1;
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const
{
    const int index = tabBar()->tabAt(tabBar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

QString TabBarAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name && tabBar()->currentIndex() >= 0) {
        if (QAccessibleInterface* current = child(tabBar()->currentIndex())) {
            return current->text(QAccessible::Name);
        }
    }
    return QAccessibleWidget::text(type);
}

} // namespace quillwork

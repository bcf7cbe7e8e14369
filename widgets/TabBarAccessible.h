#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

namespace quillwork {

// A tab bar as a screen reader meets it: a page tab list whose children are its tabs, each of which says whether it
// is the selected one (Qt 6.4's own tabs never do). Named, as Qt's own, by its current tab.
class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* tabBar);
    ~TabBarAccessible() override;
    Q_DISABLE_COPY_MOVE(TabBarAccessible)

    // The accessibility factory: this interface for a tab bar, nothing for another class.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;

private:
    QTabBar* tabBar() const;

    // The tabs' interfaces, made when first asked for and kept, as the bus knows them by their identity.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace quillwork

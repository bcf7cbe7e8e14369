#pragma once

#include "widgets/DrawnItemAccessible.h"

#include <QPointer>

class QTabBar;

namespace quillwork {

// One tab of a tab bar as a screen reader meets it: a page tab named by its title, selectable, selected while it is
// the current tab, and chosen by its press action.
class PageTabAccessible final : public DrawnItemAccessible {
public:
    PageTabAccessible(QTabBar* tabBar, int index);

    int index() const { return m_index; }

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QTabBar> m_tabBar;
    int m_index;
};

} // namespace quillwork

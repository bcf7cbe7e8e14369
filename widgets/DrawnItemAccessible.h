#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace quillwork {

// An item that a widget draws itself (a tab of a tab bar, a card of a list) as a screen reader meets it: it has no
// object and no children of its own, is reached through its widget's interface, and offers actions.
class DrawnItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    void* interface_cast(QAccessible::InterfaceType type) override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void setText(QAccessible::Text type, const QString& text) override;

protected:
    explicit DrawnItemAccessible(QWidget* owner);

private:
    QPointer<QWidget> m_owner;
};

} // namespace quillwork

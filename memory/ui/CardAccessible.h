#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QListView;

namespace quillwork {

class CardActions;

// One memory card as a screen reader meets it: a list item named by its text, described by the date and the page
// it shows ("Stored 14:05, from https://example.org/"), whose actions are the commands of its menu.
class CardAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardAccessible(QListView* view, const QModelIndex& index);

    // The card's row in the model; invalid once its chunk is gone.
    QModelIndex index() const { return m_index; }

    void* interface_cast(QAccessible::InterfaceType type) override;
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    CardActions* actions() const;

    QPointer<QListView> m_view;
    QPersistentModelIndex m_index;
};

} // namespace quillwork

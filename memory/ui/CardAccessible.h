#pragma once

#include "widgets/DrawnItemAccessible.h"

#include <QPersistentModelIndex>
#include <QPointer>

class QListView;

namespace quillwork {

class CardActions;

// One memory card as a screen reader meets it: a list item named by its text, described by the date and the page
// it shows ("Stored 14:05, from https://example.org/"), whose actions are the commands of its menu.
class CardAccessible final : public DrawnItemAccessible {
public:
    CardAccessible(QListView* view, const QModelIndex& index);

    // The card's row in the model; invalid once its chunk is gone.
    QModelIndex index() const { return m_index; }

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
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

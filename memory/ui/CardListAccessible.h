#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace quillwork {

class CardListView;

// The memory's card list as a screen reader meets it: a list whose children are the cards, made when first asked
// for and kept while their chunk is shown, as the bus knows them by their identity.
class CardListAccessible final : public QAccessibleWidget {
public:
    explicit CardListAccessible(CardListView* view);
    ~CardListAccessible() override;
    Q_DISABLE_COPY_MOVE(CardListAccessible)

    // The accessibility factory: this interface for a card list, nothing for another class.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    CardListView* view() const;
    // Lets go of the cards whose chunk is no longer in the list.
    void forgetGoneCards() const;

    // By chunk identifier.
    mutable QHash<QString, QAccessible::Id> m_cards;
    // The number of kept cards at which those of gone chunks are let go; doubled each time, so that asking for
    // every card of a long list stays linear.
    mutable qsizetype m_forgetAt = 64;
};

} // namespace quillwork

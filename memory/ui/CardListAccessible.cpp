#include "memory/ui/CardListAccessible.h"

#include "memory/MemoryListModel.h"
#include "memory/ui/CardAccessible.h"
#include "memory/ui/CardListView.h"

namespace quillwork {

CardListAccessible::CardListAccessible(CardListView* view)
    : QAccessibleWidget(view, QAccessible::List)
{}

CardListAccessible::~CardListAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_cards)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* CardListAccessible::create(const QString& className, QObject* object)
{
    if (className != QLatin1String(CardListView::staticMetaObject.className())) {
        return nullptr;
    }
    return new CardListAccessible(static_cast<CardListView*>(object));
}

CardListView* CardListAccessible::view() const
{
    return static_cast<CardListView*>(widget());
}

int CardListAccessible::childCount() const
{
    const QAbstractItemModel* model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface* CardListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    const QModelIndex row = view()->model()->index(index, 0, view()->rootIndex());
    const QString chunk = row.data(MemoryListModel::IdRole).toString();
    if (const auto kept = m_cards.constFind(chunk); kept != m_cards.cend()) {
        auto* card = static_cast<CardAccessible*>(QAccessible::accessibleInterface(*kept));
        if (card && card->isValid() && card->index() == row) {
            return card;
        }
        QAccessible::deleteAccessibleInterface(*kept);
        m_cards.remove(chunk);
    }
    if (m_cards.size() >= m_forgetAt) {
        forgetGoneCards();
        m_forgetAt = std::max<qsizetype>(m_forgetAt, m_cards.size() * 2);
    }
    auto* card = new CardAccessible(view(), row);
    m_cards.insert(chunk, QAccessible::registerAccessibleInterface(card));
    return card;
}

void CardListAccessible::forgetGoneCards() const
{
    for (auto kept = m_cards.begin(); kept != m_cards.end();) {
        const QAccessibleInterface* card = QAccessible::accessibleInterface(kept.value());
        if (card && card->isValid()) {
            ++kept;
            continue;
        }
        QAccessible::deleteAccessibleInterface(kept.value());
        kept = m_cards.erase(kept);
    }
}

int CardListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* card = dynamic_cast<const CardAccessible*>(child);
    return card && card->isValid() && card->parent() == this ? card->index().row() : -1;
}

QAccessibleInterface* CardListAccessible::childAt(int x, int y) const
{
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

} // namespace quillwork

#pragma once

#include <QModelIndex>
#include <QObject>

class QListView;
class QMenu;

namespace quillwork {

class ItemViewDelegate;

// The memory list's cards without a mouse: the arrow keys move between cards, Space or Return shows all of a cut
// card's text (or five lines again), Ctrl+C copies it, Delete deletes it, and the menu key or a right click opens
// a menu of the card's buttons, its link included. The view's model must be set first.
class CardActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardActions)

public:
    CardActions(QListView& view, ItemViewDelegate& delegate);

    // The card's menu: show all or less (a cut card only), copy, open the link (a card with one), delete.
    QMenu* menuFor(const QModelIndex& index, QWidget* parent) const;
    // Whether the card's text is cut to five lines, so that it can be expanded.
    bool isCut(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QModelIndex& index, const QPoint& at);

    QListView& m_view;
    ItemViewDelegate& m_delegate;
    bool m_hadCurrent = false;
};

} // namespace quillwork

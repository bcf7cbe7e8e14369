#pragma once

#include <QKeySequence>
#include <QList>
#include <QModelIndex>
#include <QObject>

#include <functional>

class QListView;
class QMenu;

namespace quillwork {

class ItemViewDelegate;

// The memory list's cards without a mouse: the arrow keys move between cards, Space or Return shows all of a cut
// card's text (or five lines again), Ctrl+C copies it, Delete deletes it, and the menu key or a right click opens
// a menu of the card's buttons, its link included. The same commands are the card's actions for a screen reader.
// The view's model must be set first.
class CardActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardActions)

public:
    // One thing the user can do with a card.
    struct Command {
        QString text;
        QKeySequence keys;
        std::function<void()> run;
        // Shown apart from the others in the menu.
        bool apart = false;
    };

    CardActions(QListView& view, ItemViewDelegate& delegate);

    // What can be done with the card: show all or less (a cut card only), copy, open the link (a card with one),
    // delete. A command run once the card is gone does nothing.
    QList<Command> commandsFor(const QModelIndex& index) const;
    // The card's menu of its commands.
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

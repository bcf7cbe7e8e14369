#include "memory/ui/CardActions.h"

#include "memory/MemoryListModel.h"
#include "memory/ui/ItemViewDelegate.h"
#include "services/web/WebLinks.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>

namespace quillwork {

CardActions::CardActions(QListView& view, ItemViewDelegate& delegate)
    : QObject(&view)
    , m_view(view)
    , m_delegate(delegate)
{
    m_view.setFocusPolicy(Qt::StrongFocus);
    m_view.installEventFilter(this);
    m_view.viewport()->installEventFilter(this);
    // The model keeps the current card on its chunk when the list is rebuilt. When that chunk is gone, no card is
    // current, and the view is told so: left alone, it would make the top card current when it next got the focus,
    // and Delete would delete a card the user never chose.
    connect(m_view.model(), &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { m_hadCurrent = m_view.currentIndex().isValid(); });
    connect(m_view.model(), &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_hadCurrent && !m_view.currentIndex().isValid()) {
            m_view.setCurrentIndex(QModelIndex());
        }
    });
}

bool CardActions::isCut(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    option.initFrom(m_view.viewport());
    option.rect = m_view.visualRect(index);
    option.widget = &m_view;
    option.font = m_view.font();
    return !m_delegate.geometry(option, index).expandButton.isEmpty();
}

QList<CardActions::Command> CardActions::commandsFor(const QModelIndex& index) const
{
    QList<Command> commands;
    const QPersistentModelIndex card(index);
    if (isCut(index)) {
        const bool expanded = m_delegate.isExpanded(index.data(MemoryListModel::IdRole).toString());
        commands.append({expanded ? tr("Show less") : tr("Show all"), QKeySequence(Qt::Key_Space), [this, card] {
                             if (card.isValid()) {
                                 m_delegate.toggleExpanded(card);
                             }
                         }});
    }
    commands.append({tr("Copy"), QKeySequence::Copy, [card] {
                         if (card.isValid()) {
                             ItemViewDelegate::copyText(card);
                         }
                     }});
    const auto metadata = index.data(MemoryListModel::MetadataRole).value<QMap<QString, QString>>();
    if (const std::optional<QUrl> url = ItemViewDelegate::link(metadata)) {
        commands.append({tr("Open %1").arg(url->toString()), {}, [url = *url] { openWebLink(url); }});
    }
    commands.append({.text = tr("Delete"),
                     .keys = QKeySequence::Delete,
                     .run =
                         [this, card] {
                             if (card.isValid()) {
                                 m_delegate.requestDelete(card);
                             }
                         },
                     .apart = true});
    return commands;
}

QMenu* CardActions::menuFor(const QModelIndex& index, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("cardMenu"));
    for (const Command& command : commandsFor(index)) {
        if (command.apart) {
            menu->addSeparator();
        }
        QAction* action = menu->addAction(command.text, this, command.run);
        // Shortcuts of the card's keys, shown in the menu; the list itself handles them.
        action->setShortcut(command.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return menu;
}

void CardActions::showMenu(const QModelIndex& index, const QPoint& at)
{
    if (!index.isValid()) {
        return;
    }
    QMenu* menu = menuFor(index, &m_view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

bool CardActions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // A right click opens the menu of the card under the pointer (the keys open the current card's, below).
        if (request->reason() != QContextMenuEvent::Keyboard) {
            const QPoint at = watched == &m_view ? m_view.viewport()->mapFrom(&m_view, request->pos()) : request->pos();
            showMenu(m_view.indexAt(at), request->globalPos());
        }
        return true;
    }
    if (watched != &m_view || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_view.currentIndex();
    if (!current.isValid()) {
        return false;
    }
    if (key->matches(QKeySequence::Copy)) {
        ItemViewDelegate::copyText(current);
        return true;
    }
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        showMenu(current, m_view.viewport()->mapToGlobal(m_view.visualRect(current).center()));
        return true;
    }
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isCut(current)) {
            m_delegate.toggleExpanded(current);
        }
        return true;
    case Qt::Key_Delete:
        m_delegate.requestDelete(current);
        return true;
    default:
        return false;
    }
}

} // namespace quillwork

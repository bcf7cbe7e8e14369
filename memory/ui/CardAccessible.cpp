#include "memory/ui/CardAccessible.h"

#include "memory/MemoryListModel.h"
#include "memory/ui/CardActions.h"
#include "memory/ui/CardDescription.h"
#include "memory/ui/ItemViewDelegate.h"
#include "services/text/TextUtilities.h"

#include <QListView>

#include <algorithm>

namespace quillwork {

CardAccessible::CardAccessible(QListView* view, const QModelIndex& index)
    : DrawnItemAccessible(view)
    , m_view(view)
    , m_index(index)
{}

bool CardAccessible::isValid() const
{
    return m_view && m_index.isValid();
}

QString CardAccessible::text(QAccessible::Text type) const
{
    if (!isValid()) {
        return {};
    }
    switch (type) {
    case QAccessible::Name:
        return trimTrailingWhitespace(m_index.data(MemoryListModel::TextRole).toString());
    case QAccessible::Description: {
        const auto metadata = m_index.data(MemoryListModel::MetadataRole).value<QMap<QString, QString>>();
        return cardDescription(ItemViewDelegate::createdText(metadata), ItemViewDelegate::link(metadata));
    }
    default:
        return {};
    }
}

QRect CardAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect card = m_view->visualRect(m_index);
    return {m_view->viewport()->mapToGlobal(card.topLeft()), card.size()};
}

QAccessible::Role CardAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State CardAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // A card scrolled out of the list is not shown: a reader that looks only at what is shown never asks the rest.
    state.invisible = !m_view->isVisible() || !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
    state.focusable = true;
    state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
    return state;
}

CardActions* CardAccessible::actions() const
{
    return isValid() ? m_view->findChild<CardActions*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QStringList CardAccessible::actionNames() const
{
    QStringList names;
    if (const CardActions* card = actions()) {
        for (const CardActions::Command& command : card->commandsFor(m_index)) {
            names.append(command.text);
        }
    }
    return names;
}

void CardAccessible::doAction(const QString& actionName)
{
    const CardActions* card = actions();
    if (!card) {
        return;
    }
    const QList<CardActions::Command> commands = card->commandsFor(m_index);
    const auto named =
        std::find_if(commands.begin(), commands.end(),
                     [&actionName](const CardActions::Command& command) { return command.text == actionName; });
    if (named != commands.end()) {
        named->run();
    }
}

QStringList CardAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (const CardActions* card = actions()) {
        for (const CardActions::Command& command : card->commandsFor(m_index)) {
            if (command.text == actionName && !command.keys.isEmpty()) {
                return {command.keys.toString(QKeySequence::NativeText)};
            }
        }
    }
    return {};
}

} // namespace quillwork

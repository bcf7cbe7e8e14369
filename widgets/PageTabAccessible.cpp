#include "widgets/PageTabAccessible.h"

#include <QTabBar>

namespace quillwork {

namespace {

// A title as the user reads it: without its mnemonic's mark ("&&" shows one "&").
QString withoutMnemonic(const QString& title)
{
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size()) {
            ++i;
        }
        shown.append(title.at(i));
    }
    return shown;
}

} // namespace

PageTabAccessible::PageTabAccessible(QTabBar* tabBar, int index)
    : DrawnItemAccessible(tabBar)
    , m_tabBar(tabBar)
    , m_index(index)
{}

bool PageTabAccessible::isValid() const
{
    return m_tabBar && m_index < m_tabBar->count();
}

QString PageTabAccessible::text(QAccessible::Text type) const
{
    if (!isValid()) {
        return {};
    }
    switch (type) {
    case QAccessible::Name:
        if (const QString name = m_tabBar->accessibleTabName(m_index); !name.isEmpty()) {
            return name;
        }
        return withoutMnemonic(m_tabBar->tabText(m_index));
    case QAccessible::Description:
        return m_tabBar->tabToolTip(m_index);
    default:
        return {};
    }
}

QRect PageTabAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect tab = m_tabBar->tabRect(m_index);
    return {m_tabBar->mapToGlobal(tab.topLeft()), tab.size()};
}

QAccessible::Role PageTabAccessible::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State PageTabAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Shown, enabled and focusable as the bar is; the keyboard's focus is on the current tab.
    state = parent()->state();
    const bool current = m_index == m_tabBar->currentIndex();
    state.selectable = true;
    state.selected = current;
    state.focused = state.focused && current;
    state.disabled = state.disabled || !m_tabBar->isTabEnabled(m_index);
    state.invisible = state.invisible || !m_tabBar->isTabVisible(m_index);
    return state;
}

QStringList PageTabAccessible::actionNames() const
{
    return {pressAction()};
}

void PageTabAccessible::doAction(const QString& actionName)
{
    if (isValid() && actionName == pressAction()) {
        m_tabBar->setCurrentIndex(m_index);
    }
}

QStringList PageTabAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace quillwork

#include "app/ui/WindowRegistry.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

namespace quillwork {

WindowRegistry::WindowRegistry(QObject* parent)
    : QObject(parent)
{}

WindowRegistry::~WindowRegistry()
{
    for (Entry& entry : m_entries) {
        // Hidden first, while whole: contents that react to leaving the screen may still build widgets then.
        if (entry.window) {
            entry.window->hide();
        }
        delete entry.window;
    }
}

void WindowRegistry::addWindow(const QString& id, const QString& title, Sizing sizing, ContentFactory content)
{
    if (!m_entries.contains(id)) {
        m_order.append(id);
    }
    m_entries.insert(id, Entry{title, sizing, std::move(content), nullptr});
}

void WindowRegistry::openWindow(const QString& id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end()) {
        return;
    }
    QWidget* window = entry->window ? entry->window.data() : build(*entry, id);
    window->show();
    window->raise();
    window->activateWindow();
}

QStringList WindowRegistry::identifiers() const
{
    return m_order;
}

QWidget* WindowRegistry::window(const QString& id) const
{
    return m_entries.value(id).window.data();
}

QWidget* WindowRegistry::build(Entry& entry, const QString& id)
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(id);
    window->setWindowTitle(entry.title);
    // Closing a window ends its content; the next opening builds it anew, as the content's start expects.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(entry.sizing == Sizing::FitContent ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
    layout->addWidget(entry.content());
    // The desktop's ways to close a window; a field that takes these keys itself (a shortcut recorder) keeps them.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, window);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, window, &QWidget::close);
    }
    entry.window = window;
    return window;
}

} // namespace quillwork

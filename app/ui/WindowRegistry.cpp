#include "app/ui/WindowRegistry.h"

#include "app/ui/AppWindow.h"

#include <QEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillwork {

namespace {

// Set from a window's showing until the window manager has placed and activated it.
constexpr char placingProperty[] = "quillworkPlacing";

} // namespace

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

void WindowRegistry::openWindowAt(const QString& id, const QString& section)
{
    openWindow(id);
    QWidget* window = this->window(id);
    QLayoutItem* item = window && window->layout() ? window->layout()->itemAt(0) : nullptr;
    QWidget* content = item ? item->widget() : nullptr;
    if (content && content->metaObject()->indexOfMethod("showSection(QString)") >= 0) {
        QMetaObject::invokeMethod(content, "showSection", Q_ARG(QString, section));
    }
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
    auto* window = new AppWindow;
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
    window->installEventFilter(this);
    entry.window = window;
    return window;
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        window->setProperty(placingProperty, true);
        break;
    case QEvent::ActivationChange:
        // The first activation after showing follows the window manager's placement; later moves are the user's.
        if (!window->property(placingProperty).toBool() || !window->isActiveWindow()) {
            return false;
        }
        window->setProperty(placingProperty, false);
        break;
    case QEvent::Resize:
        break;
    default:
        return false;
    }
    // Once the event is done: the frame's geometry is then the window manager's.
    QTimer::singleShot(0, window, [window] { keepOnScreen(window); });
    return false;
}

void WindowRegistry::keepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || !window->isVisible() || window->isMaximized() || window->isFullScreen()) {
        return;
    }
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    const QRect fitted = fittedFrame(frame, screen->availableGeometry(), window->minimumSize() + decoration);
    if (fitted.size() != frame.size()) {
        window->resize(fitted.size() - decoration);
    }
    if (fitted.topLeft() != frame.topLeft()) {
        window->move(fitted.topLeft());
    }
}

QRect WindowRegistry::fittedFrame(const QRect& frame, const QRect& available, const QSize& minimum)
{
    const QSize size(std::max(std::min(frame.width(), available.width()), minimum.width()),
                     std::max(std::min(frame.height(), available.height()), minimum.height()));
    // Past the right or bottom edge: moved back; past the left or top edge (or larger than the area): to that edge,
    // so that the title bar and the window's start stay reachable.
    const int left =
        std::max(std::min(frame.left(), available.left() + available.width() - size.width()), available.left());
    const int top =
        std::max(std::min(frame.top(), available.top() + available.height() - size.height()), available.top());
    return {QPoint(left, top), size};
}

} // namespace quillwork

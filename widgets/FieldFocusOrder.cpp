#include "widgets/FieldFocusOrder.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

#include <utility>
#include <vector>

namespace quillwork {

namespace {

// A caret or selection event of the field, as the field sent it.
struct TextEvent {
    QAccessible::Event type;
    int selectionStart;
    int selectionEnd;
    int cursorPosition;
};

// Qt's update handler is a plain function, so what it holds lives here.
struct Holding {
    bool active = false;
    QPointer<QLineEdit> field;
    std::vector<TextEvent> events;
    QAccessible::UpdateHandler previous = nullptr;
};
Holding holding;

void holdUntilFocus(QAccessibleEvent* event);

// Hands the event on as if no one held anything: to the handler that came before, or to Qt's accessibility bridge.
void passOn(QAccessibleEvent* event)
{
    if (holding.previous) {
        holding.previous(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&holdUntilFocus);
}

// Stops holding and sends what was held, in the order the field sent it.
void release()
{
    if (!holding.active) {
        return;
    }
    holding.active = false;
    QAccessible::installUpdateHandler(holding.previous);
    const QPointer<QLineEdit> field = std::exchange(holding.field, nullptr);
    const std::vector<TextEvent> events = std::exchange(holding.events, {});
    if (!field) {
        return;
    }
    for (const TextEvent& held : events) {
        if (held.type == QAccessible::TextSelectionChanged) {
            QAccessibleTextSelectionEvent selection(field, held.selectionStart, held.selectionEnd);
            selection.setCursorPosition(held.cursorPosition);
            QAccessible::updateAccessibility(&selection);
        } else {
            QAccessibleTextCursorEvent caret(field, held.cursorPosition);
            QAccessible::updateAccessibility(&caret);
        }
    }
}

void holdUntilFocus(QAccessibleEvent* event)
{
    if (holding.field && event->object() == holding.field.data()) {
        switch (event->type()) {
        case QAccessible::TextSelectionChanged: {
            const auto* selection = static_cast<const QAccessibleTextSelectionEvent*>(event);
            holding.events.push_back(
                {event->type(), selection->selectionStart(), selection->selectionEnd(), selection->cursorPosition()});
            return;
        }
        case QAccessible::TextCaretMoved:
            holding.events.push_back(
                {event->type(), -1, -1, static_cast<const QAccessibleTextCursorEvent*>(event)->cursorPosition()});
            return;
        case QAccessible::Focus:
            passOn(event);
            release();
            return;
        default:
            break;
        }
    }
    passOn(event);
}

// The focus-ins on which a line edit selects its text or moves its caret before Qt announces the focus.
bool selectsOnFocusIn(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

FieldFocusOrder::FieldFocusOrder(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

FieldFocusOrder::~FieldFocusOrder()
{
    release();
}

bool FieldFocusOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive() ||
        !selectsOnFocusIn(static_cast<QFocusEvent*>(event)->reason())) {
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || field != QApplication::focusWidget()) {
        return false;
    }
    release();
    holding.active = true;
    holding.field = field;
    holding.previous = QAccessible::installUpdateHandler(&holdUntilFocus);
    // Qt announces the focus in the same call that delivers this event; should it not, nothing stays held longer
    // than this turn of the event loop.
    QMetaObject::invokeMethod(this, &release, Qt::QueuedConnection);
    return false;
}

} // namespace quillwork

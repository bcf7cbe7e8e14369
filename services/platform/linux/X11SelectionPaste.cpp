#include "services/platform/linux/X11SelectionPaste.h"

#include "services/platform/linux/ClipboardSnapshot.h"
#include "services/platform/linux/WatchedTextMimeData.h"
#include "services/platform/linux/X11SelectionWorker.h"
#include "vectorvault/Continuation.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPromise>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <array>
#include <cstring>

namespace quillwork {

namespace {

// How long the user may keep holding the shortcut's keys before the paste is given up.
constexpr int keyReleaseWaitMs = 5000;
// How long the application may take to fetch the pasted text (measured: 10 to 60 ms).
constexpr int fetchWaitMs = 3000;
// How long no further read of the pasted text must come before the paste counts as done (a browser's second read
// came at most 190 ms after its first, measured on a loaded machine).
constexpr int fetchQuietMs = 500;
constexpr int pollMs = 20;

// Terminals by their window class: Ctrl+V is a key there, and a pasted line may run as a command.
constexpr std::array terminalClasses{
    "xterm",          "uxterm",         "rxvt",          "urxvt",      "konsole",
    "gnome-terminal", "xfce4-terminal", "mate-terminal", "lxterminal", "qterminal",
    "terminator",     "tilix",          "alacritty",     "kitty",      "st",
    "st-256color",    "wezterm",        "foot",          "sakura",     "guake",
    "yakuake",        "terminology",    "kgx",           "eterm",      "cool-retro-term"};

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray propertyOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr),
        &free);
    if (!reply) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

struct X11SelectionPaste::Run {
    quint32 window = 0;
    Place place = Place::takesText;
    QPromise<SelectedTextBackend::WriteResult> promise;
    ClipboardSnapshot usersClipboard;
    bool usersClipboardPutAside = false;
    bool pasteKeyPressed = false;
    bool textFetched = false;
    QElapsedTimer sinceLastFetch;
    bool finished = false;
    QDeadlineTimer deadline;
};

std::unique_ptr<X11SelectionPaste> X11SelectionPaste::createWhereSupported(QObject* parent)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display()) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x11->display(), &eventBase, &errorBase, &major, &minor)) {
        return nullptr;
    }
    std::unique_ptr<X11SelectionWorker> selections = X11SelectionWorker::open(DisplayString(x11->display()));
    if (!selections) {
        return nullptr;
    }
    return std::unique_ptr<X11SelectionPaste>(
        new X11SelectionPaste(x11->connection(), x11->display(), std::move(selections), parent));
}

X11SelectionPaste::X11SelectionPaste(xcb_connection_t* connection, _XDisplay* display,
                                     std::unique_ptr<X11SelectionWorker> selections, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_display(display)
    , m_selections(std::move(selections))
{}

X11SelectionPaste::~X11SelectionPaste() = default;

quint32 X11SelectionPaste::activeWindow() const
{
    const QByteArray value =
        propertyOf(m_connection, rootOf(m_connection), atomNamed(m_connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (value.size() < qsizetype(sizeof(xcb_window_t))) {
        return 0;
    }
    xcb_window_t window = 0;
    memcpy(&window, value.constData(), sizeof window);
    return window;
}

quint32 X11SelectionPaste::processOf(quint32 window) const
{
    if (window == 0) {
        return 0;
    }
    const QByteArray value =
        propertyOf(m_connection, window, atomNamed(m_connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (value.size() < qsizetype(sizeof(quint32))) {
        return 0;
    }
    quint32 process = 0;
    memcpy(&process, value.constData(), sizeof process);
    return process;
}

bool X11SelectionPaste::isTerminal(quint32 window) const
{
    // WM_CLASS holds the instance and the class name, each ending in a zero byte.
    const QByteArray wmClass = propertyOf(m_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).toLower();
    for (const QByteArray& name : wmClass.split('\0')) {
        if (name.contains("terminal")) {
            return true;
        }
        for (const char* terminal : terminalClasses) {
            if (name == terminal) {
                return true;
            }
        }
    }
    return false;
}

QFuture<PrimarySelection> X11SelectionPaste::primarySelectionOf(quint32 window)
{
    return m_selections->primarySelectionOf(window);
}

QFuture<PrimarySelectionState> X11SelectionPaste::primaryState()
{
    return m_selections->primaryState();
}

QFuture<SelectedTextBackend::WriteResult> X11SelectionPaste::paste(quint32 window, const QString& answer, Place place,
                                                                   const std::function<QFuture<bool>()>& stillSelected)
{
    auto run = std::make_shared<Run>();
    run->window = window;
    run->place = place;
    QFuture<SelectedTextBackend::WriteResult> result = run->promise.future();
    run->promise.start();
    vectorvault::continueOn(this, stillSelected())
        .then([this, run, answer](bool selected) {
            // The user moved on meanwhile: the paste would land elsewhere, or over something else.
            if (!selected || activeWindow() != run->window) {
                finish(run, SelectedTextBackend::WriteResult::selectionChanged);
                return;
            }
            if (run->place == Place::unconfirmed) {
                putAnswerOnClipboard(run, answer);
                return;
            }
            vectorvault::continueOn(this, m_selections->clipboardSnapshot())
                .then([this, run, answer](const ClipboardSnapshot& usersClipboard) {
                    run->usersClipboard = usersClipboard;
                    run->usersClipboardPutAside = true;
                    putAnswerOnClipboard(run, answer);
                })
                .onCanceled([this, run] { finish(run, SelectedTextBackend::WriteResult::failed); });
        })
        .onCanceled([this, run] { finish(run, SelectedTextBackend::WriteResult::selectionChanged); });
    return result;
}

void X11SelectionPaste::putAnswerOnClipboard(const std::shared_ptr<Run>& run, const QString& answer)
{
    std::weak_ptr<Run> weakRun = run;
    auto* answerOnClipboard = new WatchedTextMimeData(answer, [weakRun] {
        // Browsers read a new clipboard as soon as it changes hands: only a fetch after the paste key is the paste.
        if (const auto fetching = weakRun.lock(); fetching && fetching->pasteKeyPressed) {
            fetching->textFetched = true;
            fetching->sinceLastFetch.start();
        }
    });
    QGuiApplication::clipboard()->setMimeData(answerOnClipboard, QClipboard::Clipboard);
    run->deadline = QDeadlineTimer(keyReleaseWaitMs);
    waitForReleasedKeys(run);
}

void X11SelectionPaste::waitForReleasedKeys(const std::shared_ptr<Run>& run)
{
    // A paste key pressed while the user still holds Super or Alt would reach the application as another
    // combination.
    if (!modifierKeyIsDown()) {
        pressPasteKey(run);
        return;
    }
    if (run->deadline.hasExpired()) {
        finish(run, SelectedTextBackend::WriteResult::failed);
        return;
    }
    QTimer::singleShot(pollMs, this, [this, run] { waitForReleasedKeys(run); });
}

void X11SelectionPaste::pressPasteKey(const std::shared_ptr<Run>& run)
{
    if (activeWindow() != run->window) {
        finish(run, SelectedTextBackend::WriteResult::selectionChanged);
        return;
    }
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(m_display, XK_v);
    run->pasteKeyPressed = true;
    XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XFlush(m_display);
    if (run->place == Place::unconfirmed) {
        finish(run, SelectedTextBackend::WriteResult::pastedUnconfirmed);
        return;
    }
    run->deadline = QDeadlineTimer(fetchWaitMs);
    waitForTheTextTaken(run);
}

void X11SelectionPaste::waitForTheTextTaken(const std::shared_ptr<Run>& run)
{
    // Browsers read the pasted text more than once (Chromium twice, 100 to 200 ms apart on a loaded machine: for its
    // paste event, then for the edit) and drop the paste when the clipboard changed hands in between: the user's
    // clipboard comes back once the reads have gone quiet.
    if (run->textFetched && (run->sinceLastFetch.hasExpired(fetchQuietMs) || run->deadline.hasExpired())) {
        finish(run, SelectedTextBackend::WriteResult::pasted);
        return;
    }
    if (run->deadline.hasExpired()) {
        finish(run, SelectedTextBackend::WriteResult::failed);
        return;
    }
    QTimer::singleShot(pollMs, this, [this, run] { waitForTheTextTaken(run); });
}

void X11SelectionPaste::finish(const std::shared_ptr<Run>& run, SelectedTextBackend::WriteResult result)
{
    if (run->finished) {
        return;
    }
    run->finished = true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The user's clipboard comes back once the paste is taken; what the user copied meanwhile stays. A paste that
    // did not happen leaves the answer where it stands, never the user's clipboard for a moment in its place: a
    // Ctrl+V then pastes the answer.
    const bool pasted = result == SelectedTextBackend::WriteResult::pasted;
    if (pasted && run->usersClipboardPutAside && clipboard->ownsClipboard()) {
        if (run->usersClipboard.isEmpty()) {
            clipboard->clear(QClipboard::Clipboard);
        } else {
            clipboard->setMimeData(run->usersClipboard.toMimeData().release(), QClipboard::Clipboard);
        }
    }
    if (pasted && !run->usersClipboard.isWhole()) {
        result = SelectedTextBackend::WriteResult::pastedClipboardNotWhole;
    }
    run->promise.addResult(result);
    run->promise.finish();
}

bool X11SelectionPaste::modifierKeyIsDown() const
{
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr), &free);
    const XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr), &free);
    if (!mapping || !keymap) {
        return false;
    }
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        // Caps Lock (1) and Num Lock (Mod2, 4) are states, not keys the user holds.
        if (modifier == 1 || modifier == 4) {
            continue;
        }
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode != 0 && (keymap->keys[keycode / 8] & (1 << (keycode % 8)))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace quillwork

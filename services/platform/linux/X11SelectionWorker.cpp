#include "services/platform/linux/X11SelectionWorker.h"

#include <QDeadlineTimer>
#include <QPromise>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillwork {

namespace {

// A selected text is read in well under 100 ms by every application tried; one that takes a second is not coming.
constexpr int textReadMs = 1000;
constexpr qsizetype maxTextBytes = 4 * 1024 * 1024;
constexpr int targetsReadMs = 1000;
// A format whose owner sends nothing for this long is given up; the whole copy has a bound of its own.
constexpr int formatIdleMs = 1000;
constexpr int snapshotMs = 4000;
constexpr qsizetype maxSnapshotBytes = 128 * 1024 * 1024;
constexpr qsizetype maxTargetsBytes = 64 * 1024;
// A copied text is one format: the bound of a selected text's read, with room for a large text sent in pieces.
constexpr int clipboardTextMs = 3000;

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&free)>;
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&free)>;

QDeadlineTimer earlier(QDeadlineTimer a, QDeadlineTimer b)
{
    return a.deadlineNSecs() < b.deadlineNSecs() ? a : b;
}

// The result of one conversion of a selection into one target.
struct Transfer {
    enum class Outcome { delivered, refused, tooLarge, tooSlow };
    Outcome outcome = Outcome::refused;
    QByteArray data;
};

} // namespace

class X11SelectionWorker::Thread final {
public:
    static std::unique_ptr<Thread> open(const QByteArray& displayName);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs the job on the thread, after the jobs posted before it.
    void post(std::function<void()> job);

    PrimarySelectionState stateAfterRoundTrip();
    PrimarySelection primarySelectionOf(quint32 window);
    ClipboardSnapshot clipboardSnapshot();
    ClipboardText clipboardText(qsizetype maxBytes);

private:
    explicit Thread(xcb_connection_t* connection);
    bool setUp(int screenNumber);
    void run();
    void dispatchPending();
    void observe(const xcb_generic_event_t* event);
    void loadModifierKeys();
    void waitForInput(int timeoutMs);
    Event waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted, QDeadlineTimer deadline);
    xcb_atom_t atom(const char* name);
    QByteArray atomName(xcb_atom_t atom);
    xcb_timestamp_t serverTime();
    XcbReply<xcb_get_property_reply_t> takeProperty(qsizetype maxBytes);
    Transfer transfer(xcb_atom_t selection, xcb_atom_t target, qsizetype maxBytes, QDeadlineTimer deadline);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_property = 0;
    xcb_atom_t m_timeProperty = 0;
    xcb_atom_t m_incr = 0;
    xcb_atom_t m_clipboard = 0;
    xcb_atom_t m_targets = 0;
    xcb_atom_t m_utf8 = 0;
    quint8 m_xfixesFirstEvent = 0;
    quint8 m_xinputOpcode = 0;
    std::bitset<256> m_modifierKeys;
    int m_wakeUp = -1;

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    PrimarySelectionState m_state;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

std::unique_ptr<X11SelectionWorker::Thread> X11SelectionWorker::Thread::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<Thread> thread(new Thread(connection));
    if (!thread->setUp(screenNumber)) {
        return nullptr;
    }
    thread->m_thread = std::thread([raw = thread.get()] { raw->run(); });
    return thread;
}

X11SelectionWorker::Thread::Thread(xcb_connection_t* connection)
    : m_connection(connection)
{}

X11SelectionWorker::Thread::~Thread()
{
    m_stopping = true;
    if (m_thread.joinable()) {
        const quint64 one = 1;
        [[maybe_unused]] const auto written = write(m_wakeUp, &one, sizeof one);
        m_thread.join();
    }
    if (m_wakeUp >= 0) {
        close(m_wakeUp);
    }
    xcb_disconnect(m_connection);
}

bool X11SelectionWorker::Thread::setUp(int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) {
        xcb_screen_next(&screens);
    }
    m_root = screens.data->root;
    m_window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    m_property = atom("QUILLWORK_SELECTION");
    m_timeProperty = atom("QUILLWORK_TIME");
    m_incr = atom("INCR");
    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_utf8 = atom("UTF8_STRING");
    m_wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeUp < 0) {
        return false;
    }

    // Who owns PRIMARY, each time it is set (XFixes), and the user's presses anywhere (raw XInput 2 events, which
    // reach a client on the root window whatever has the focus or a grab from version 2.1 on).
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(m_connection, &xcb_input_id);
    bool watching = xfixes && xfixes->present && xinput && xinput->present;
    if (watching) {
        const XcbReply<xcb_xfixes_query_version_reply_t> fixesVersion(
            xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr), &free);
        const XcbReply<xcb_input_xi_query_version_reply_t> inputVersion(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr),
            &free);
        watching =
            fixesVersion && inputVersion &&
            (inputVersion->major_version > 2 || (inputVersion->major_version == 2 && inputVersion->minor_version >= 2));
    }
    if (watching) {
        m_xfixesFirstEvent = xfixes->first_event;
        m_xinputOpcode = xinput->major_opcode;
        xcb_xfixes_select_selection_input(m_connection, m_window, XCB_ATOM_PRIMARY,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } presses{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                  XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_input_xi_select_events(m_connection, m_root, 1, &presses.head);
        loadModifierKeys();
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, XCB_ATOM_PRIMARY), nullptr),
        &free);
    std::lock_guard lock(m_mutex);
    m_state.watching = watching;
    m_state.owner = owner ? owner->owner : 0;
    xcb_flush(m_connection);
    return !xcb_connection_has_error(m_connection);
}

void X11SelectionWorker::Thread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    const quint64 one = 1;
    [[maybe_unused]] const auto written = write(m_wakeUp, &one, sizeof one);
}

void X11SelectionWorker::Thread::run()
{
    while (!m_stopping && !xcb_connection_has_error(m_connection)) {
        dispatchPending();
        std::function<void()> job;
        {
            std::lock_guard lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
        }
        if (job) {
            job();
        } else {
            waitForInput(-1);
        }
    }
    // Jobs left over are dropped: their futures end cancelled.
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

void X11SelectionWorker::Thread::dispatchPending()
{
    while (const Event event{xcb_poll_for_event(m_connection), &free}) {
        observe(event.get());
    }
}

void X11SelectionWorker::Thread::observe(const xcb_generic_event_t* event)
{
    const quint8 type = event->response_type & 0x7f;
    if (m_xfixesFirstEvent != 0 && type == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == XCB_ATOM_PRIMARY) {
            std::lock_guard lock(m_mutex);
            m_state.ownerSet(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? notify->owner : 0);
        }
    } else if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != m_xinputOpcode) {
            return;
        }
        const auto* press = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        std::lock_guard lock(m_mutex);
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS && press->detail < 256 &&
            !m_modifierKeys.test(press->detail)) {
            m_state.keyPressed();
        } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS && press->detail >= 1 && press->detail <= 3) {
            // Buttons 4 to 7 are the wheel: scrolling leaves the selection.
            m_state.buttonPressed();
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        loadModifierKeys();
    }
}

void X11SelectionWorker::Thread::loadModifierKeys()
{
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr), &free);
    if (!mapping) {
        return;
    }
    std::bitset<256> keys;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    for (int i = 0; i < 8 * mapping->keycodes_per_modifier; ++i) {
        if (keycodes[i] != 0) {
            keys.set(keycodes[i]);
        }
    }
    std::lock_guard lock(m_mutex);
    m_modifierKeys = keys;
}

void X11SelectionWorker::Thread::waitForInput(int timeoutMs)
{
    xcb_flush(m_connection);
    pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wakeUp, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
        quint64 count = 0;
        [[maybe_unused]] const auto read = ::read(m_wakeUp, &count, sizeof count);
    }
}

Event X11SelectionWorker::Thread::waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                                          QDeadlineTimer deadline)
{
    xcb_flush(m_connection);
    for (;;) {
        while (Event event{xcb_poll_for_event(m_connection), &free}) {
            observe(event.get());
            if (wanted(event.get())) {
                return event;
            }
        }
        if (m_stopping || xcb_connection_has_error(m_connection) || deadline.hasExpired()) {
            return Event(nullptr, &free);
        }
        waitForInput(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
}

xcb_atom_t X11SelectionWorker::Thread::atom(const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11SelectionWorker::Thread::atomName(xcb_atom_t atom)
{
    const XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr), &free);
    if (!reply) {
        return {};
    }
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

xcb_timestamp_t X11SelectionWorker::Thread::serverTime()
{
    // A property change is the one way to learn the server's time: its notification carries it.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_timeProperty, XCB_ATOM_STRING, 8, 0, nullptr);
    const Event changed = waitFor(
        [this](const xcb_generic_event_t* event) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == m_window &&
                   notify->atom == m_timeProperty;
        },
        QDeadlineTimer(1000));
    return changed ? reinterpret_cast<const xcb_property_notify_event_t*>(changed.get())->time
                   : xcb_timestamp_t(XCB_CURRENT_TIME);
}

XcbReply<xcb_get_property_reply_t> X11SelectionWorker::Thread::takeProperty(qsizetype maxBytes)
{
    // One byte more than allowed tells an oversized value apart.
    const auto longs = uint32_t(qMin<qsizetype>(maxBytes / 4 + 1, 0x3fffffff));
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
            nullptr),
        &free);
}

Transfer X11SelectionWorker::Thread::transfer(xcb_atom_t selection, xcb_atom_t target, qsizetype maxBytes,
                                              QDeadlineTimer deadline)
{
    const xcb_timestamp_t time = serverTime();
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, selection, target, m_property, time);
    // The time tells this answer from a late one to an earlier request.
    const Event notified = waitFor(
        [&](const xcb_generic_event_t* event) {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->requestor == m_window &&
                   notify->selection == selection && notify->time == time;
        },
        earlier(deadline, QDeadlineTimer(formatIdleMs)));
    if (!notified) {
        return {Transfer::Outcome::tooSlow, {}};
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_NONE) {
        return {Transfer::Outcome::refused, {}};
    }
    const XcbReply<xcb_get_property_reply_t> first = takeProperty(maxBytes);
    if (!first) {
        return {Transfer::Outcome::refused, {}};
    }
    const auto valueOf = [](const xcb_get_property_reply_t* reply) {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    };
    if (first->type != m_incr) {
        if (first->bytes_after > 0 || xcb_get_property_value_length(first.get()) > maxBytes) {
            return {Transfer::Outcome::tooLarge, {}};
        }
        return {Transfer::Outcome::delivered, valueOf(first.get())};
    }
    // Large data comes in pieces: each deletion of the property asks the owner for the next one, and an empty
    // piece ends it.
    QByteArray data;
    for (;;) {
        const Event piece = waitFor(
            [this](const xcb_generic_event_t* event) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == m_window &&
                       notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            earlier(deadline, QDeadlineTimer(formatIdleMs)));
        if (!piece) {
            return {Transfer::Outcome::tooSlow, {}};
        }
        const XcbReply<xcb_get_property_reply_t> reply = takeProperty(maxBytes - data.size());
        if (!reply) {
            return {Transfer::Outcome::refused, {}};
        }
        if (xcb_get_property_value_length(reply.get()) == 0) {
            return {Transfer::Outcome::delivered, data};
        }
        data += valueOf(reply.get());
        if (reply->bytes_after > 0 || data.size() > maxBytes) {
            return {Transfer::Outcome::tooLarge, {}};
        }
    }
}

PrimarySelectionState X11SelectionWorker::Thread::stateAfterRoundTrip()
{
    // Every event sent before the reply is queued ahead of it.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &free);
    dispatchPending();
    std::lock_guard lock(m_mutex);
    return m_state;
}

PrimarySelection X11SelectionWorker::Thread::primarySelectionOf(quint32 window)
{
    PrimarySelection primary{stateAfterRoundTrip(), std::nullopt};
    const quint32 clientBits = ~xcb_get_setup(m_connection)->resource_id_mask;
    if (!primary.state.confirmsSelectionOf(window, clientBits)) {
        return primary;
    }
    const Transfer text = transfer(XCB_ATOM_PRIMARY, m_utf8, maxTextBytes, QDeadlineTimer(textReadMs));
    if (text.outcome == Transfer::Outcome::delivered && !text.data.isEmpty()) {
        primary.text = QString::fromUtf8(text.data);
    }
    return primary;
}

ClipboardSnapshot X11SelectionWorker::Thread::clipboardSnapshot()
{
    ClipboardSnapshot snapshot;
    const QDeadlineTimer deadline(snapshotMs);
    const Transfer targets =
        transfer(m_clipboard, m_targets, maxTargetsBytes, earlier(deadline, QDeadlineTimer(targetsReadMs)));
    if (targets.outcome == Transfer::Outcome::tooSlow || targets.outcome == Transfer::Outcome::tooLarge) {
        snapshot.leaveOut("TARGETS");
        return snapshot;
    }
    QList<QByteArray> offered;
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets.data.constData());
    for (qsizetype i = 0; i < targets.data.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
        offered.append(atomName(atoms[i]));
    }
    for (const QByteArray& target : ClipboardSnapshot::targetsToKeep(offered)) {
        // An image offered in many formats is one picture converted on request: one format keeps it.
        if (target.startsWith("image/") && snapshot.hasImage()) {
            continue;
        }
        if (deadline.hasExpired()) {
            snapshot.leaveOut(target);
            continue;
        }
        const Transfer format =
            transfer(m_clipboard, atom(target.constData()), maxSnapshotBytes - snapshot.size(), deadline);
        switch (format.outcome) {
        case Transfer::Outcome::delivered:
            snapshot.keep(target, format.data);
            break;
        case Transfer::Outcome::tooLarge:
        case Transfer::Outcome::tooSlow:
            snapshot.leaveOut(target);
            break;
        case Transfer::Outcome::refused:
            break;
        }
    }
    return snapshot;
}

ClipboardText X11SelectionWorker::Thread::clipboardText(qsizetype maxBytes)
{
    const QDeadlineTimer deadline(clipboardTextMs);
    const Transfer targets =
        transfer(m_clipboard, m_targets, maxTargetsBytes, earlier(deadline, QDeadlineTimer(targetsReadMs)));
    if (targets.outcome == Transfer::Outcome::tooSlow) {
        return ClipboardText::failed(ClipboardText::Problem::notAnswering);
    }
    QList<QByteArray> offered;
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets.data.constData());
    for (qsizetype i = 0; i < targets.data.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
        offered.append(atomName(atoms[i]));
    }
    // UTF-8 first; the older STRING is Latin-1.
    for (const QByteArray& target :
         {QByteArray("UTF8_STRING"), QByteArray("text/plain;charset=utf-8"), QByteArray("STRING")}) {
        if (!offered.contains(target)) {
            continue;
        }
        const Transfer text = transfer(m_clipboard, atom(target.constData()), maxBytes, deadline);
        switch (text.outcome) {
        case Transfer::Outcome::delivered:
            return ClipboardText::of(target == "STRING" ? QString::fromLatin1(text.data)
                                                        : QString::fromUtf8(text.data));
        case Transfer::Outcome::tooLarge:
            return ClipboardText::failed(ClipboardText::Problem::tooLarge);
        case Transfer::Outcome::tooSlow:
            return ClipboardText::failed(ClipboardText::Problem::notAnswering);
        case Transfer::Outcome::refused:
            break;
        }
    }
    const QList<QByteArray> kept = ClipboardSnapshot::targetsToKeep(offered);
    if (kept.isEmpty()) {
        return ClipboardText::failed(ClipboardText::Problem::empty);
    }
    const bool image =
        std::any_of(kept.begin(), kept.end(), [](const QByteArray& t) { return t.startsWith("image/"); });
    return ClipboardText::failed(image ? ClipboardText::Problem::image : ClipboardText::Problem::otherData);
}

std::unique_ptr<X11SelectionWorker> X11SelectionWorker::open(const QByteArray& displayName)
{
    std::unique_ptr<Thread> thread = Thread::open(displayName);
    if (!thread) {
        return nullptr;
    }
    return std::unique_ptr<X11SelectionWorker>(new X11SelectionWorker(std::move(thread)));
}

X11SelectionWorker::X11SelectionWorker(std::unique_ptr<Thread> thread)
    : m_thread(std::move(thread))
{}

X11SelectionWorker::~X11SelectionWorker() = default;

template <typename T> QFuture<T> X11SelectionWorker::onThread(std::function<T(Thread&)> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    m_thread->post([promise, work = std::move(work), thread = m_thread.get()] {
        promise->addResult(work(*thread));
        promise->finish();
    });
    return future;
}

QFuture<PrimarySelectionState> X11SelectionWorker::primaryState()
{
    return onThread<PrimarySelectionState>([](Thread& thread) { return thread.stateAfterRoundTrip(); });
}

QFuture<PrimarySelection> X11SelectionWorker::primarySelectionOf(quint32 window)
{
    return onThread<PrimarySelection>([window](Thread& thread) { return thread.primarySelectionOf(window); });
}

QFuture<ClipboardSnapshot> X11SelectionWorker::clipboardSnapshot()
{
    return onThread<ClipboardSnapshot>([](Thread& thread) { return thread.clipboardSnapshot(); });
}

QFuture<ClipboardText> X11SelectionWorker::clipboardText(qsizetype maxBytes)
{
    return onThread<ClipboardText>([maxBytes](Thread& thread) { return thread.clipboardText(maxBytes); });
}

} // namespace quillwork

#include "services/platform/linux/AtspiSelectedTextBackend.h"

#include "services/platform/linux/AtspiCalls.h"
#include "services/platform/linux/AtspiObjectText.h"
#include "services/platform/linux/AtspiTextUnits.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtConcurrent>

#include <unistd.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quillwork {

namespace {

// Each AT-SPI call waits at most this long for the other application: long enough for a busy application on a
// loaded machine (libatspi's 800 ms were often too short there), short enough that a hung one costs one wait.
constexpr int callTimeoutMs = 2000;
// A walk through a huge tree (an office document, a web page) gives up rather than keep the user waiting.
constexpr int maxWalkedNodes = 4000;
constexpr int maxWalkMs = 2000;
// Deeper than any real widget tree; a cycle in a broken tree ends here.
constexpr int maxDepth = 64;
// FOCUSED objects considered from one window: a handful in practice.
constexpr guint maxFocusedMatches = 32;
// Firefox, asked for the first time after its start, says that its focused text holds no selection, and shows the
// selection 50 to 70 ms later (measured on a loaded machine): an application's first look-up asks again at this pace.
constexpr int askAgainMs = 50;
// Past this many applications asked, all are forgotten: each then gets one more first look-up.
constexpr std::size_t maxAskedApplications = 256;

class AtspiElement final : public AccessibleElement {
public:
    AtspiElement(AtspiAccessible* accessible, AtspiTextUnits units, std::weak_ptr<QThreadPool> thread)
        : m_accessible(accessible)
        , m_units(units)
        , m_thread(std::move(thread))
    {
        g_object_ref(m_accessible);
    }
    ~AtspiElement() override
    {
        // The last reference may go on any thread; libatspi's object caches are touched on the AT-SPI thread only.
        if (const auto thread = m_thread.lock()) {
            thread->start([accessible = m_accessible] { g_object_unref(accessible); });
        }
    }

    AtspiAccessible* accessible() const { return m_accessible; }
    const AtspiTextUnits& units() const { return m_units; }

private:
    AtspiAccessible* m_accessible;
    AtspiTextUnits m_units;
    std::weak_ptr<QThreadPool> m_thread;
};

// libatspi keeps one connection per process. It is set up once, on the main thread before its event loop
// dispatches anything of it: atspi_init hooks the bus into GLib's default main context, which Qt's main thread
// runs, and it is moved at once to a context that nobody iterates, so that nothing of AT-SPI is dispatched on the
// main thread; the synchronous calls on the AT-SPI thread read their replies themselves. Set up from that thread
// instead, the main thread could dispatch the new connection in between and take a reply meant for a call, which
// then waited for it until the time-out and failed.
void prepareAtspi()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        atspi_init();
        // No grace period for applications we see for the first time (all of them, right after our start): a reply
        // that does not come costs one short wait, never seconds.
        atspi_set_timeout(callTimeoutMs, callTimeoutMs);
        atspi_set_main_context(g_main_context_new());
    });
}

// libatspi dispatches what came in beside a call's reply once the call is over, unless the call was made from
// inside a GLib dispatch. Among those messages is an application's answer that offers a private connection to it
// (GTK applications and browsers do); libatspi then watches that connection on GLib's default main context, which
// Qt's main thread runs. From then on the main thread could read the reply to a call made here, and the call waited
// for its time-out: one look-up in a few took seconds and came back empty. So every job runs inside a dispatch on a
// context of its own, where libatspi dispatches nothing, every call goes over the accessibility bus, and this
// thread alone reads it.
template <typename Work> std::invoke_result_t<Work&> insideOwnDispatch(Work& work)
{
    struct Job {
        Work& work;
        std::optional<std::invoke_result_t<Work&>> result;
    };
    Job job{work, std::nullopt};
    GMainContext* context = g_main_context_new();
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* running = static_cast<Job*>(data);
            running->result.emplace(running->work());
            return G_SOURCE_REMOVE;
        },
        &job, nullptr);
    g_source_attach(source, context);
    g_source_unref(source);
    while (!job.result) {
        g_main_context_iteration(context, TRUE);
    }
    g_main_context_unref(context);
    return std::move(*job.result);
}

// What came in beside the calls' replies (the applications' events, answers nobody waits for) would pile up
// undispatched: nothing in this process listens to accessibility events, so it is dropped.
void dropUndispatchedMessages()
{
    const GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    AtspiApplication* registry = desktop ? desktop->parent.app : nullptr;
    if (!registry || !registry->bus) {
        return;
    }
    while (DBusMessage* message = dbus_connection_pop_message(registry->bus)) {
        dbus_message_unref(message);
    }
}

template <typename Work> std::invoke_result_t<Work&> runAtspiJob(Work work)
{
    auto result = insideOwnDispatch(work);
    dropUndispatchedMessages();
    return result;
}

bool hasState(AtspiStateSet* states, AtspiStateType state)
{
    return states && atspi_state_set_contains(states, state);
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    const GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return hasState(states.get(), state);
}

bool hasText(AtspiAccessible* accessible)
{
    const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(accessible));
    return text != nullptr;
}

std::vector<GObjectPtr<AtspiAccessible>> childrenOf(AtspiAccessible* accessible)
{
    std::vector<GObjectPtr<AtspiAccessible>> children;
    CallError error;
    const int count = atspi_accessible_get_child_count(accessible, error.out());
    for (int i = 0; !error.failed() && i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, error.out())) {
            children.emplace_back(child);
        }
    }
    return children;
}

// Several objects are FOCUSED at once (a page tab, a panel, a filler beside the text): the text is the deepest
// FOCUSED object with a Text interface.
struct FocusedCandidate {
    GObjectPtr<AtspiAccessible> accessible;
    int depth = -1;
};

void keepDeeper(FocusedCandidate& best, GObjectPtr<AtspiAccessible> candidate, int depth)
{
    if (depth > best.depth && hasText(candidate.get())) {
        best = FocusedCandidate{std::move(candidate), depth};
    }
}

int depthBelow(AtspiAccessible* accessible, AtspiAccessible* window)
{
    int depth = 0;
    GObjectPtr<AtspiAccessible> node(ATSPI_ACCESSIBLE(g_object_ref(accessible)));
    while (node && node.get() != window && depth < maxDepth) {
        CallError error;
        node.reset(atspi_accessible_get_parent(node.get(), error.out()));
        ++depth;
    }
    return depth;
}

std::optional<FocusedCandidate> focusedThroughCollection(AtspiAccessible* window)
{
    const GObjectPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(window));
    if (!collection) {
        return std::nullopt;
    }
    const GObjectPtr<AtspiStateSet> focused(atspi_state_set_new(nullptr));
    atspi_state_set_add(focused.get(), ATSPI_STATE_FOCUSED);
    const GObjectPtr<AtspiMatchRule> rule(
        atspi_match_rule_new(focused.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                             ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    CallError error;
    // No count limit: the first match is often not the text (LibreOffice's panel).
    GArray* matches = atspi_collection_get_matches(collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL,
                                                   0, TRUE, error.out());
    if (!matches) {
        return std::nullopt;
    }
    FocusedCandidate best;
    for (guint i = 0; i < matches->len; ++i) {
        GObjectPtr<AtspiAccessible> match(g_array_index(matches, AtspiAccessible*, i));
        if (i < maxFocusedMatches) {
            const int depth = depthBelow(match.get(), window);
            keepDeeper(best, std::move(match), depth);
        }
    }
    g_array_free(matches, TRUE);
    return best;
}

// Toolkits without the Collection interface (Qt) are walked. A hidden subtree (a menu and its hundreds of actions
// in a KDE application) holds no focused text: passing it by keeps a walk at a few dozen objects rather than
// several hundred round trips. GTK 4 marks only the window as showing, so a walk that passes hidden subtrees by
// finds nothing there and is repeated whole.
FocusedCandidate focusedThroughWalk(AtspiAccessible* window, bool passHidden)
{
    std::deque<FocusedCandidate> pending;
    for (auto& child : childrenOf(window)) {
        pending.push_back(FocusedCandidate{std::move(child), 1});
    }
    FocusedCandidate best;
    const QDeadlineTimer deadline(maxWalkMs);
    for (int walked = 0; !pending.empty() && walked < maxWalkedNodes && !deadline.hasExpired(); ++walked) {
        FocusedCandidate node = std::move(pending.front());
        pending.pop_front();
        const GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(node.accessible.get()));
        if (passHidden && !hasState(states.get(), ATSPI_STATE_SHOWING)) {
            continue;
        }
        if (node.depth < maxDepth) {
            for (auto& child : childrenOf(node.accessible.get())) {
                pending.push_back(FocusedCandidate{std::move(child), node.depth + 1});
            }
        }
        if (hasState(states.get(), ATSPI_STATE_FOCUSED)) {
            keepDeeper(best, std::move(node.accessible), node.depth);
        }
    }
    return best;
}

struct FocusedText {
    GObjectPtr<AtspiAccessible> accessible;
    AtspiTextUnits units;
};

// What one ask found: the application whose active window was asked (its bus name; empty when there was none)
// and the focused text there.
struct FocusedTextSearch {
    std::string application;
    std::optional<FocusedText> text;
};

std::string nameOf(AtspiAccessible* accessible)
{
    CallError error;
    const std::unique_ptr<gchar, GFree> name(atspi_accessible_get_name(accessible, error.out()));
    return name ? std::string(name.get()) : std::string();
}

std::string toolkitOf(AtspiAccessible* application)
{
    CallError error;
    const std::unique_ptr<gchar, GFree> toolkit(atspi_accessible_get_toolkit_name(application, error.out()));
    return toolkit ? std::string(toolkit.get()) : std::string();
}

// The application's own name on the accessibility bus, which no other application has while it runs.
std::string busNameOf(AtspiAccessible* application)
{
    const AtspiApplication* connection = application->parent.app;
    return connection && connection->bus_name ? std::string(connection->bus_name) : std::string();
}

// The focused text in the active window of another application than this one (of that process, when given).
FocusedTextSearch findFocusedText(guint wantedProcess)
{
    const GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) {
        return {};
    }
    const auto ownProcess = static_cast<guint>(getpid());
    for (const auto& application : childrenOf(desktop.get())) {
        CallError error;
        const guint process = atspi_accessible_get_process_id(application.get(), error.out());
        if (error.failed() || process == ownProcess || (wantedProcess != 0 && process != wantedProcess)) {
            continue;
        }
        for (const auto& window : childrenOf(application.get())) {
            if (!hasState(window.get(), ATSPI_STATE_ACTIVE)) {
                continue;
            }
            FocusedTextSearch search{busNameOf(application.get()), std::nullopt};
            FocusedCandidate focused = focusedThroughCollection(window.get()).value_or(FocusedCandidate{});
            if (!focused.accessible) {
                focused = focusedThroughWalk(window.get(), true);
            }
            if (!focused.accessible) {
                focused = focusedThroughWalk(window.get(), false);
            }
            if (focused.accessible) {
                const AtspiTextUnits units =
                    AtspiTextUnits::forApplication(toolkitOf(application.get()), nameOf(application.get()));
                search.text = FocusedText{std::move(focused.accessible), units};
            }
            return search;
        }
    }
    return {};
}

// A terminal or a read-only field shows text that the user cannot type over; only an editable text takes it.
AtspiFocus::Typing typingAt(AtspiAccessible* accessible)
{
    CallError error;
    if (atspi_accessible_get_role(accessible, error.out()) == ATSPI_ROLE_TERMINAL) {
        return AtspiFocus::Typing::takesNoText;
    }
    const GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    // A state set that could not be read (the call timed out) is empty: that says nothing about typing.
    if (!states || atspi_state_set_is_empty(states.get())) {
        return AtspiFocus::Typing::noAnswer;
    }
    const bool editable =
        hasState(states.get(), ATSPI_STATE_EDITABLE) && !hasState(states.get(), ATSPI_STATE_READ_ONLY);
    return editable ? AtspiFocus::Typing::takesText : AtspiFocus::Typing::takesNoText;
}

// What the focused text holds, and whether a selection in it can be cleaned.
AtspiFocus focusOf(std::optional<FocusedText> focused, QDeadlineTimer bound, const std::weak_ptr<QThreadPool>& thread)
{
    AtspiFocus focus;
    if (!focused) {
        return focus;
    }
    const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(focused->accessible.get()));
    if (!text) {
        return focus;
    }
    focus.typing = typingAt(focused->accessible.get());
    focus.trustsSelectionOffsets = focused->units.trustsSelectionOffsets();
    CallError error;
    const int selections = atspi_text_get_n_selections(text.get(), error.out());
    if (error.failed()) {
        return focus;
    }
    if (selections < 1) {
        focus.textWithoutSelection = focus.trustsSelectionOffsets;
        return focus;
    }
    const std::unique_ptr<AtspiRange, GFree> range(atspi_text_get_selection(text.get(), 0, error.out()));
    if (error.failed() || !range) {
        return focus;
    }
    const int start = std::min(range->start_offset, range->end_offset);
    const int end = std::max(range->start_offset, range->end_offset);
    const std::optional<QString> exposed = textBetween(text.get(), start, end);
    if (!exposed) {
        return focus;
    }
    const QString selected = focused->units.userText(*exposed);
    // An empty range is no selection to clean; a text of another length than its range was read with offsets the
    // application itself gets wrong (Chromium after a character beyond the Basic Multilingual Plane).
    if (selected.isEmpty() || focused->units.offsetLength(selected) != end - start) {
        focus.selectionRangeWrong = !focus.trustsSelectionOffsets;
        return focus;
    }
    const std::optional<QString> readable =
        readEmbeddedObjects(focused->accessible.get(), start, selected, focused->units, bound);
    if (!readable) {
        focus.selectionUnreadable = true;
        return focus;
    }
    const GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(focused->accessible.get()));
    TextSelection::Road road = TextSelection::Road::inPlace;
    if (focus.typing == AtspiFocus::Typing::takesNoText) {
        road = TextSelection::Road::clipboard;
    } else if (!editable || !focused->units.editsTakeEffect()) {
        road = TextSelection::Road::paste;
    }
    auto element = std::make_shared<AtspiElement>(focused->accessible.get(), focused->units, thread);
    focus.selection = TextSelection{std::move(element), start, end, *readable, road};
    return focus;
}

// An application's first look-up asks again while nothing shows as selected: what says "no selection" then may
// only be what the application has not gathered yet. One asked before is believed at once, and so is a selection
// reported with a wrong range: Chromium's stays wrong, and asking again until the bound only kept the user waiting.
AtspiFocus readFocusNow(guint process, QDeadlineTimer bound, const std::weak_ptr<QThreadPool>& thread,
                        std::unordered_set<std::string>& askedApplications)
{
    FocusedTextSearch search = findFocusedText(process);
    const std::string application = search.application;
    AtspiFocus focus = focusOf(std::move(search.text), bound, thread);
    if (application.empty()) {
        focus.typing = AtspiFocus::Typing::offTheBus;
        return focus;
    }
    if (askedApplications.contains(application)) {
        return focus;
    }
    while (!focus.selection && !focus.selectionUnreadable && !focus.selectionRangeWrong &&
           bound.remainingTime() > askAgainMs) {
        QThread::msleep(askAgainMs);
        focus = focusOf(findFocusedText(process).text, bound, thread);
    }
    if (askedApplications.size() >= maxAskedApplications) {
        askedApplications.clear();
    }
    askedApplications.insert(application);
    return focus;
}

std::optional<QString> userTextBetween(AtspiText* text, int start, int end, const AtspiTextUnits& units)
{
    std::optional<QString> exposed = textBetween(text, start, end);
    if (!exposed) {
        return std::nullopt;
    }
    return units.userText(*exposed);
}

bool insertText(AtspiEditableText* editable, int position, const QString& text, const AtspiTextUnits& units)
{
    if (text.isEmpty()) {
        return true;
    }
    const QByteArray utf8 = text.toUtf8();
    CallError error;
    const bool inserted =
        atspi_editable_text_insert_text(editable, position, utf8.constData(), units.insertLength(text), error.out());
    return inserted && !error.failed();
}

SelectedTextBackend::WriteResult replaceSelectionNow(const TextSelection& selection, const QString& replacement)
{
    using WriteResult = SelectedTextBackend::WriteResult;
    const auto* element = dynamic_cast<const AtspiElement*>(selection.element.get());
    if (!element) {
        return WriteResult::failed;
    }
    AtspiAccessible* accessible = element->accessible();
    const AtspiTextUnits& units = element->units();
    if (hasState(accessible, ATSPI_STATE_DEFUNCT)) {
        return WriteResult::selectionChanged;
    }
    const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(accessible));
    const std::optional<QString> standing =
        text ? userTextBetween(text.get(), selection.start, selection.end, units) : std::nullopt;
    const QDeadlineTimer readBound(AtspiSelectedTextBackend::lookUpBoundMs);
    if (!standing || readEmbeddedObjects(accessible, selection.start, *standing, units, readBound) != selection.text) {
        return WriteResult::selectionChanged;
    }
    if (typingAt(accessible) == AtspiFocus::Typing::takesNoText) {
        return WriteResult::readOnly;
    }
    const GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(accessible));
    if (!editable) {
        return WriteResult::failed;
    }
    CallError error;
    if (!atspi_editable_text_delete_text(editable.get(), selection.start, selection.end, error.out()) ||
        error.failed()) {
        return WriteResult::failed;
    }
    if (!insertText(editable.get(), selection.start, replacement, units)) {
        // Give the user's own text back rather than leave a hole.
        insertText(editable.get(), selection.start, selection.text, units);
        return WriteResult::failed;
    }
    // Some elements accept the calls and change nothing: only what reads back counts.
    const int replacedEnd = selection.start + units.offsetLength(replacement);
    return userTextBetween(text.get(), selection.start, replacedEnd, units) == replacement ? WriteResult::replaced
                                                                                           : WriteResult::failed;
}

// Looks the focus up on the AT-SPI thread and hands on what `take` makes of it there: the back-end is no object with
// a thread of its own to continue on. Its destructor waits for every job: the set of applications outlives them.
template <typename Take>
auto lookUpFocus(const std::shared_ptr<QThreadPool>& thread, std::unordered_set<std::string>& askedApplications,
                 quint32 process, Take take)
{
    const QDeadlineTimer bound(AtspiSelectedTextBackend::lookUpBoundMs);
    return QtConcurrent::run(
        thread.get(), [&askedApplications, process, bound, weakThread = std::weak_ptr(thread), take = std::move(take)] {
            return runAtspiJob([&] { return take(readFocusNow(process, bound, weakThread, askedApplications)); });
        });
}

} // namespace

AtspiSelectedTextBackend::AtspiSelectedTextBackend()
    : m_thread(std::make_shared<QThreadPool>())
{
    m_thread->setMaxThreadCount(1);
    // libatspi keeps its object caches on the thread that uses them: the thread stays for the program's life.
    m_thread->setExpiryTimeout(-1);
    prepareAtspi();
}

AtspiSelectedTextBackend::~AtspiSelectedTextBackend()
{
    m_thread->waitForDone();
}

QFuture<AtspiFocus> AtspiSelectedTextBackend::readFocus(quint32 process)
{
    return lookUpFocus(m_thread, m_askedApplications, process, [](AtspiFocus focus) { return focus; });
}

QFuture<SelectionRead> AtspiSelectedTextBackend::readSelection()
{
    return lookUpFocus(m_thread, m_askedApplications, 0, [](AtspiFocus focus) {
        return SelectionRead{std::move(focus.selection), focus.selectionUnreadable};
    });
}

QFuture<SelectedTextBackend::WriteResult> AtspiSelectedTextBackend::replaceSelection(const TextSelection& selection,
                                                                                     const QString& replacement)
{
    return QtConcurrent::run(m_thread.get(), [selection, replacement] {
        return runAtspiJob([&] { return replaceSelectionNow(selection, replacement); });
    });
}

} // namespace quillwork

#include "services/platform/linux/AtspiSelectedTextBackend.h"

#include <QtConcurrent>

// libatspi's headers pull in GLib, whose headers use "signals" as a name: Qt's keyword macros are off here.
#include <atspi/atspi.h>

#include <unistd.h>

#include <deque>
#include <mutex>
#include <vector>

namespace quillwork {

namespace {

// Each AT-SPI call waits at most this long for the other application; a hung application costs one short wait.
constexpr int callTimeoutMs = 800;
// A walk through a huge tree (an office document, a web page) gives up rather than keep the user waiting.
constexpr int maxWalkedNodes = 4000;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Collects a GError from a call and frees it: the callers treat every error as "no answer".
class CallError final {
public:
    CallError() = default;
    ~CallError() { g_clear_error(&m_error); }
    CallError(const CallError&) = delete;
    CallError& operator=(const CallError&) = delete;

    GError** out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    bool failed() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

class AtspiElement final : public AccessibleElement {
public:
    AtspiElement(AtspiAccessible* accessible, bool isQt, std::weak_ptr<QThreadPool> thread)
        : m_accessible(accessible)
        , m_isQt(isQt)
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
    // Qt counts text lengths in UTF-16 units; GTK in characters (offsets) and UTF-8 bytes (insertions).
    bool isQt() const { return m_isQt; }

private:
    AtspiAccessible* m_accessible;
    bool m_isQt;
    std::weak_ptr<QThreadPool> m_thread;
};

// libatspi keeps one connection per process. It is set up once: its bus is hooked into GLib's default main
// context, which Qt's main thread runs, and moved at once to a context that nobody iterates, so that nothing of
// AT-SPI is dispatched on the main thread; the synchronous calls read their replies themselves. Setting it up
// again from a later thread would re-hook a connection that another thread may be using.
void prepareAtspi()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        atspi_init();
        atspi_set_timeout(callTimeoutMs, callTimeoutMs * 3);
        atspi_set_main_context(g_main_context_new());
    });
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    const GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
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

GObjectPtr<AtspiAccessible> focusedThroughCollection(AtspiAccessible* window)
{
    const GObjectPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(window));
    if (!collection) {
        return nullptr;
    }
    const GObjectPtr<AtspiStateSet> focused(atspi_state_set_new(nullptr));
    atspi_state_set_add(focused.get(), ATSPI_STATE_FOCUSED);
    const GObjectPtr<AtspiMatchRule> rule(
        atspi_match_rule_new(focused.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                             ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    CallError error;
    GArray* matches = atspi_collection_get_matches(collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL,
                                                   1, TRUE, error.out());
    if (!matches) {
        return nullptr;
    }
    GObjectPtr<AtspiAccessible> found;
    for (guint i = 0; i < matches->len; ++i) {
        GObjectPtr<AtspiAccessible> match(g_array_index(matches, AtspiAccessible*, i));
        if (!found) {
            found = std::move(match);
        }
    }
    g_array_free(matches, TRUE);
    return found;
}

// Toolkits without the Collection interface (Qt) are walked.
GObjectPtr<AtspiAccessible> focusedThroughWalk(AtspiAccessible* window)
{
    std::deque<GObjectPtr<AtspiAccessible>> pending;
    for (auto& child : childrenOf(window)) {
        pending.push_back(std::move(child));
    }
    for (int walked = 0; !pending.empty() && walked < maxWalkedNodes; ++walked) {
        GObjectPtr<AtspiAccessible> node = std::move(pending.front());
        pending.pop_front();
        if (hasState(node.get(), ATSPI_STATE_FOCUSED)) {
            return node;
        }
        for (auto& child : childrenOf(node.get())) {
            pending.push_back(std::move(child));
        }
    }
    return nullptr;
}

struct FocusedElement {
    GObjectPtr<AtspiAccessible> accessible;
    bool isQt = false;
};

// The focused element in the active window of another application than this one.
std::optional<FocusedElement> findFocusedElement()
{
    const GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) {
        return std::nullopt;
    }
    const auto ownProcess = static_cast<guint>(getpid());
    for (const auto& application : childrenOf(desktop.get())) {
        CallError error;
        const guint process = atspi_accessible_get_process_id(application.get(), error.out());
        if (error.failed() || process == ownProcess) {
            continue;
        }
        for (const auto& window : childrenOf(application.get())) {
            if (!hasState(window.get(), ATSPI_STATE_ACTIVE)) {
                continue;
            }
            GObjectPtr<AtspiAccessible> focused = focusedThroughCollection(window.get());
            if (!focused) {
                focused = focusedThroughWalk(window.get());
            }
            if (!focused) {
                return std::nullopt;
            }
            const std::unique_ptr<gchar, GFree> toolkit(
                atspi_accessible_get_toolkit_name(application.get(), error.out()));
            const bool isQt = toolkit && QByteArray(toolkit.get()).startsWith("Qt");
            return FocusedElement{std::move(focused), isQt};
        }
    }
    return std::nullopt;
}

std::optional<QString> textBetween(AtspiText* text, int start, int end)
{
    CallError error;
    const std::unique_ptr<gchar, GFree> utf8(atspi_text_get_text(text, start, end, error.out()));
    if (error.failed() || !utf8) {
        return std::nullopt;
    }
    return QString::fromUtf8(utf8.get());
}

// A length in the element's own offset units.
int offsetLength(const QString& text, bool isQt)
{
    return isQt ? int(text.size()) : int(text.toUcs4().size());
}

std::optional<TextSelection> readSelectionNow(const std::weak_ptr<QThreadPool>& thread)
{
    prepareAtspi();
    std::optional<FocusedElement> focused = findFocusedElement();
    if (!focused) {
        return std::nullopt;
    }
    const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(focused->accessible.get()));
    if (!text) {
        return std::nullopt;
    }
    CallError error;
    // A caret without a selection is no selection; an empty range that the element reports is one.
    if (atspi_text_get_n_selections(text.get(), error.out()) < 1 || error.failed()) {
        return std::nullopt;
    }
    const std::unique_ptr<AtspiRange, GFree> range(atspi_text_get_selection(text.get(), 0, error.out()));
    if (error.failed() || !range) {
        return std::nullopt;
    }
    const int start = std::min(range->start_offset, range->end_offset);
    const int end = std::max(range->start_offset, range->end_offset);
    std::optional<QString> selected = textBetween(text.get(), start, end);
    if (!selected) {
        return std::nullopt;
    }
    auto element = std::make_shared<AtspiElement>(focused->accessible.get(), focused->isQt, thread);
    return TextSelection{std::move(element), start, end, *selected};
}

bool insertText(AtspiEditableText* editable, int position, const QString& text, bool isQt)
{
    if (text.isEmpty()) {
        return true;
    }
    const QByteArray utf8 = text.toUtf8();
    CallError error;
    const bool inserted = atspi_editable_text_insert_text(editable, position, utf8.constData(),
                                                          isQt ? int(text.size()) : int(utf8.size()), error.out());
    return inserted && !error.failed();
}

SelectedTextBackend::WriteResult replaceSelectionNow(const TextSelection& selection, const QString& replacement)
{
    using WriteResult = SelectedTextBackend::WriteResult;
    prepareAtspi();
    const auto* element = dynamic_cast<const AtspiElement*>(selection.element.get());
    if (!element) {
        return WriteResult::failed;
    }
    AtspiAccessible* accessible = element->accessible();
    if (hasState(accessible, ATSPI_STATE_DEFUNCT)) {
        return WriteResult::selectionChanged;
    }
    const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(accessible));
    if (!text || textBetween(text.get(), selection.start, selection.end) != selection.text) {
        return WriteResult::selectionChanged;
    }
    const GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(accessible));
    if (!editable) {
        return WriteResult::failed;
    }
    if (selection.end > selection.start) {
        CallError error;
        if (!atspi_editable_text_delete_text(editable.get(), selection.start, selection.end, error.out()) ||
            error.failed()) {
            return WriteResult::failed;
        }
    }
    if (!insertText(editable.get(), selection.start, replacement, element->isQt())) {
        // Give the user's own text back rather than leave a hole.
        insertText(editable.get(), selection.start, selection.text, element->isQt());
        return WriteResult::failed;
    }
    // Some elements accept the calls and change nothing: only what reads back counts.
    const int replacedEnd = selection.start + offsetLength(replacement, element->isQt());
    return textBetween(text.get(), selection.start, replacedEnd) == replacement ? WriteResult::replaced
                                                                                : WriteResult::failed;
}

} // namespace

AtspiSelectedTextBackend::AtspiSelectedTextBackend()
    : m_thread(std::make_shared<QThreadPool>())
{
    m_thread->setMaxThreadCount(1);
    // libatspi keeps its connection on the thread that made it: the thread stays for the program's life.
    m_thread->setExpiryTimeout(-1);
}

AtspiSelectedTextBackend::~AtspiSelectedTextBackend()
{
    m_thread->waitForDone();
}

QFuture<std::optional<TextSelection>> AtspiSelectedTextBackend::readSelection()
{
    return QtConcurrent::run(m_thread.get(), [thread = std::weak_ptr(m_thread)] { return readSelectionNow(thread); });
}

QFuture<SelectedTextBackend::WriteResult> AtspiSelectedTextBackend::replaceSelection(const TextSelection& selection,
                                                                                     const QString& replacement)
{
    return QtConcurrent::run(m_thread.get(),
                             [selection, replacement] { return replaceSelectionNow(selection, replacement); });
}

} // namespace quillwork

#include "services/platform/linux/AtspiObjectText.h"

#include "services/platform/linux/AtspiCalls.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillwork {

namespace {

constexpr char16_t objectCharacter = 0xFFFC;
// A web page nests its paragraphs in sections a few levels deep; a cycle in a broken tree ends here.
constexpr int maxDepth = 32;
// The objects of a long page; each costs a few round trips to the application.
constexpr int maxObjects = 2000;
// More than any chat model reads at once.
constexpr qsizetype maxCharacters = 512 * 1024;

// The text gathered so far and what the bounds leave.
class ObjectText final {
public:
    explicit ObjectText(QDeadlineTimer deadline)
        : m_deadline(deadline)
    {}

    bool appendRange(AtspiAccessible* accessible, int start, const QString& text, const AtspiTextUnits& units,
                     int depth);

    const QString& text() const { return m_text; }

private:
    bool appendObject(AtspiAccessible* object, const AtspiTextUnits& units, int depth);
    bool appendInline(QStringView text);
    void breakLine();

    QDeadlineTimer m_deadline;
    int m_objectsLeft = maxObjects;
    QString m_text;
    // A block ended: what follows it starts a line of its own.
    bool m_lineBreakPending = false;
};

bool sameObject(AtspiAccessible* one, AtspiAccessible* other)
{
    return one->parent.app == other->parent.app && one->parent.path && other->parent.path &&
           std::strcmp(one->parent.path, other->parent.path) == 0;
}

// Browsers, office suites and WebKit tell through their hypertext which object a character stands for.
GObjectPtr<AtspiAccessible> linkedObjectAt(AtspiAccessible* accessible, int offset)
{
    const GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(accessible));
    if (!hypertext) {
        return nullptr;
    }
    CallError error;
    const int index = atspi_hypertext_get_link_index(hypertext.get(), offset, error.out());
    if (error.failed() || index < 0) {
        return nullptr;
    }
    const GObjectPtr<AtspiHyperlink> link(atspi_hypertext_get_link(hypertext.get(), index, error.out()));
    if (error.failed() || !link) {
        return nullptr;
    }
    return GObjectPtr<AtspiAccessible>(atspi_hyperlink_get_object(link.get(), 0, error.out()));
}

// Without a hypertext, the object is the child that the character's place on the screen shows.
GObjectPtr<AtspiAccessible> childShownAt(AtspiAccessible* accessible, AtspiText* text, int offset)
{
    const GObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component) {
        return nullptr;
    }
    CallError error;
    const std::unique_ptr<AtspiRect, GFree> place(
        atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error.failed() || !place || place->width <= 0 || place->height <= 0) {
        return nullptr;
    }
    GObjectPtr<AtspiAccessible> child(
        atspi_component_get_accessible_at_point(component.get(), place->x + place->width / 2,
                                                place->y + place->height / 2, ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error.failed() || !child || sameObject(child.get(), accessible)) {
        return nullptr;
    }
    return child;
}

// Browsers say how an element is laid out; anything but an inline one (a heading, a paragraph, a list item) stands
// on lines of its own.
bool isBlock(AtspiAccessible* object)
{
    CallError error;
    GHashTable* attributes = atspi_accessible_get_attributes(object, error.out());
    if (!attributes) {
        return false;
    }
    const auto* display = static_cast<const char*>(g_hash_table_lookup(attributes, "display"));
    const bool block = display && std::strncmp(display, "inline", std::strlen("inline")) != 0;
    g_hash_table_unref(attributes);
    return block;
}

// An image's name describes it, or tells how to have it described (Chromium): no words of the page.
bool isImage(AtspiAccessible* object)
{
    CallError error;
    return atspi_accessible_get_role(object, error.out()) == ATSPI_ROLE_IMAGE;
}

// The part of an object's text that is selected, or all of it where it reports no selection of its own (an
// object wholly inside the selection, a widget that takes none).
std::optional<std::pair<int, int>> selectedRangeOf(AtspiText* text, qsizetype maxLength)
{
    CallError error;
    const int count = atspi_text_get_character_count(text, error.out());
    if (error.failed() || count < 0 || count > maxLength) {
        return std::nullopt;
    }
    if (atspi_text_get_n_selections(text, error.out()) > 0 && !error.failed()) {
        const std::unique_ptr<AtspiRange, GFree> range(atspi_text_get_selection(text, 0, error.out()));
        if (!error.failed() && range) {
            const int start = std::clamp(std::min(range->start_offset, range->end_offset), 0, count);
            const int end = std::clamp(std::max(range->start_offset, range->end_offset), 0, count);
            if (start < end) {
                return std::pair(start, end);
            }
        }
    }
    return std::pair(0, count);
}

bool ObjectText::appendRange(AtspiAccessible* accessible, int start, const QString& text, const AtspiTextUnits& units,
                             int depth)
{
    const GObjectPtr<AtspiText> textInterface(atspi_accessible_get_text_iface(accessible));
    int offset = start;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype object = text.indexOf(objectCharacter, from);
        const QString plain = text.mid(from, (object < 0 ? text.size() : object) - from);
        if (!appendInline(plain)) {
            return false;
        }
        if (object < 0) {
            break;
        }
        offset += units.offsetLength(plain);
        if (depth >= maxDepth || --m_objectsLeft < 0 || m_deadline.hasExpired() || !textInterface) {
            return false;
        }
        GObjectPtr<AtspiAccessible> embedded = linkedObjectAt(accessible, offset);
        if (!embedded) {
            embedded = childShownAt(accessible, textInterface.get(), offset);
        }
        if (!embedded || !appendObject(embedded.get(), units, depth + 1)) {
            return false;
        }
        offset += units.offsetLength(QString(objectCharacter));
        from = object + 1;
    }
    return true;
}

bool ObjectText::appendObject(AtspiAccessible* object, const AtspiTextUnits& units, int depth)
{
    const bool block = isBlock(object);
    if (block) {
        breakLine();
    }
    if (const GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(object)); text) {
        const auto range = selectedRangeOf(text.get(), maxCharacters - m_text.size());
        const std::optional<QString> exposed =
            range ? textBetween(text.get(), range->first, range->second) : std::nullopt;
        if (!exposed || !appendRange(object, range->first, units.userText(*exposed), units, depth)) {
            return false;
        }
    } else if (!isImage(object)) {
        // A widget without text of its own (a label, a button) shows its name.
        CallError error;
        const std::unique_ptr<gchar, GFree> name(atspi_accessible_get_name(object, error.out()));
        if (error.failed() || !name || !appendInline(QString::fromUtf8(name.get()))) {
            return false;
        }
    }
    if (block) {
        m_lineBreakPending = true;
    }
    return true;
}

bool ObjectText::appendInline(QStringView text)
{
    if (text.isEmpty()) {
        return true;
    }
    if (m_lineBreakPending && !text.startsWith(u'\n')) {
        breakLine();
    }
    m_lineBreakPending = false;
    m_text.append(text);
    return m_text.size() <= maxCharacters;
}

void ObjectText::breakLine()
{
    if (!m_text.isEmpty() && !m_text.endsWith(u'\n')) {
        m_text.append(u'\n');
    }
}

} // namespace

std::optional<QString> readEmbeddedObjects(AtspiAccessible* accessible, int start, const QString& text,
                                           const AtspiTextUnits& units, QDeadlineTimer deadline)
{
    if (!text.contains(objectCharacter)) {
        return text;
    }
    ObjectText objectText(deadline);
    // Objects that show no words (images without a description) leave nothing to clean.
    if (!objectText.appendRange(accessible, start, text, units, 0) || objectText.text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return objectText.text();
}

} // namespace quillwork

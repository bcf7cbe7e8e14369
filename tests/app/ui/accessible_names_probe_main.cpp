// Reads an application's windows from the accessibility bus, as a screen reader does, and prints one line per shown
// control: its role, a tab, and the name a reader speaks (its own name, else the name of the label it is labelled
// by). Usage: accessible_names_probe <process id>. Exits 2 when no application of that process is on the bus.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int mostDepth = 40;

bool isControl(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_SLIDER:
    case ATSPI_ROLE_PROGRESS_BAR:
    case ATSPI_ROLE_PAGE_TAB:
    case ATSPI_ROLE_LINK:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_MENU_ITEM:
        return true;
    default:
        return false;
    }
}

std::string ownString(gchar* text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

std::string labelName(AtspiAccessible* node)
{
    GArray* relations = atspi_accessible_get_relation_set(node, nullptr);
    std::string name;
    for (guint i = 0; relations && i < relations->len && name.empty(); ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY &&
            atspi_relation_get_n_targets(relation) > 0) {
            AtspiAccessible* label = atspi_relation_get_target(relation, 0);
            name = ownString(atspi_accessible_get_name(label, nullptr));
            g_object_unref(label);
        }
    }
    if (relations) {
        for (guint i = 0; i < relations->len; ++i) {
            g_object_unref(g_array_index(relations, AtspiRelation*, i));
        }
        g_array_free(relations, TRUE);
    }
    return name;
}

// A combo box's own name on this bus is its value: the reader names it by its label.
bool namedByLabel(AtspiRole role)
{
    return role == ATSPI_ROLE_COMBO_BOX;
}

void walk(AtspiAccessible* node, int depth)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    if (states) {
        g_object_unref(states);
    }
    const AtspiRole role = atspi_accessible_get_role(node, nullptr);
    if (depth > 1 && !showing) {
        return;
    }
    if (isControl(role)) {
        std::string name = namedByLabel(role) ? std::string() : ownString(atspi_accessible_get_name(node, nullptr));
        if (name.empty()) {
            name = labelName(node);
        }
        std::printf("%s\t%s\n", ownString(atspi_accessible_get_role_name(node, nullptr)).c_str(), name.c_str());
    }
    if (depth >= mostDepth) {
        return;
    }
    const int count = atspi_accessible_get_child_count(node, nullptr);
    for (int i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
            walk(child, depth + 1);
            g_object_unref(child);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <process id>\n", argv[0]);
        return 64;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    if (atspi_init() < 0) {
        return 2;
    }
    // The application registers a moment after it starts: ask for a while.
    for (int attempt = 0; attempt < 100; ++attempt) {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const int count = atspi_accessible_get_child_count(desktop, nullptr);
        for (int i = 0; i < count; ++i) {
            AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (application && atspi_accessible_get_process_id(application, nullptr) == guint(pid)) {
                walk(application, 0);
                g_object_unref(application);
                g_object_unref(desktop);
                return 0;
            }
            if (application) {
                g_object_unref(application);
            }
        }
        g_object_unref(desktop);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 2;
}

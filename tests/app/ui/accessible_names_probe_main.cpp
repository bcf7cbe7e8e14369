// Reads an application's windows from the accessibility bus, as a screen reader does, and prints one line for each
// window, each shown control and each shown label that says something: its role, the name a reader speaks (its own
// name, else the name of the label it is labelled by), its description, "selected" when it is, and the names of its
// actions, a tab between each. Usage: accessible_names_probe <process id> [<action>]; with an action, the probe then
// does it on the first shown list item that offers it. Exits 2 when no application of that process is on the bus,
// 3 when no list item offers the action.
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

// One field of a line: a multi-line text on one line.
std::string field(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return text;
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

// The position of `wanted` among the node's actions, or -1.
int actionIndex(AtspiAccessible* node, const std::string& wanted, std::string& names)
{
    AtspiAction* actions = atspi_accessible_get_action_iface(node);
    if (!actions) {
        return -1;
    }
    int found = -1;
    const int count = atspi_action_get_n_actions(actions, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string name = ownString(atspi_action_get_action_name(actions, i, nullptr));
        names += (i > 0 ? "," : "") + name;
        if (found < 0 && !wanted.empty() && name == wanted) {
            found = i;
        }
    }
    g_object_unref(actions);
    return found;
}

struct Walk {
    std::string action;
    AtspiAccessible* actor = nullptr;
    int actorAction = -1;
};

void walk(AtspiAccessible* node, int depth, Walk& state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    const bool selected = states && atspi_state_set_contains(states, ATSPI_STATE_SELECTED);
    if (states) {
        g_object_unref(states);
    }
    const AtspiRole role = atspi_accessible_get_role(node, nullptr);
    if (depth > 1 && !showing) {
        return;
    }
    std::string name = namedByLabel(role) ? std::string() : ownString(atspi_accessible_get_name(node, nullptr));
    if (isControl(role) && name.empty()) {
        name = labelName(node);
    }
    if (depth == 1 || isControl(role) || (role == ATSPI_ROLE_LABEL && !name.empty())) {
        std::string actions;
        const int wanted = actionIndex(node, state.action, actions);
        if (wanted >= 0 && role == ATSPI_ROLE_LIST_ITEM && !state.actor) {
            state.actor = ATSPI_ACCESSIBLE(g_object_ref(node));
            state.actorAction = wanted;
        }
        std::printf("%s\t%s\t%s\t%s\t%s\n", ownString(atspi_accessible_get_role_name(node, nullptr)).c_str(),
                    field(name).c_str(), field(ownString(atspi_accessible_get_description(node, nullptr))).c_str(),
                    selected ? "selected" : "", actions.c_str());
    }
    if (depth >= mostDepth) {
        return;
    }
    const int count = atspi_accessible_get_child_count(node, nullptr);
    for (int i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
            walk(child, depth + 1, state);
            g_object_unref(child);
        }
    }
}

// Reads the application's windows, then does the asked action.
int readApplication(AtspiAccessible* application, Walk& state)
{
    walk(application, 0, state);
    if (state.action.empty()) {
        return 0;
    }
    if (!state.actor) {
        return 3;
    }
    AtspiAction* actions = atspi_accessible_get_action_iface(state.actor);
    const bool done = actions && atspi_action_do_action(actions, state.actorAction, nullptr);
    if (actions) {
        g_object_unref(actions);
    }
    g_object_unref(state.actor);
    return done ? 0 : 3;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <process id> [<action>]\n", argv[0]);
        return 64;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    Walk state;
    state.action = argc == 3 ? argv[2] : "";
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
                const int result = readApplication(application, state);
                g_object_unref(application);
                g_object_unref(desktop);
                return result;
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

// Listens on the accessibility bus, as a screen reader does, to the events by which a reader follows the focus of one
// application (focus, focused state, caret and text selection) and prints a line for each as it arrives: the event's
// type, its first detail and the name of the object it is about, a tab between each. Prints "listening" once it
// listens. Usage: focus_events_probe <process id>; runs until it is ended.
#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

void print(AtspiEvent* event, void* data)
{
    const auto pid = *static_cast<const guint*>(data);
    if (atspi_accessible_get_process_id(event->source, nullptr) == pid) {
        gchar* name = atspi_accessible_get_name(event->source, nullptr);
        std::printf("%s\t%d\t%s\n", event->type, event->detail1, name ? name : "");
        std::fflush(stdout);
        g_free(name);
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <process id>\n", argv[0]);
        return 64;
    }
    guint pid = guint(std::strtoul(argv[1], nullptr, 10));
    if (atspi_init() < 0) {
        return 2;
    }
    AtspiEventListener* listener = atspi_event_listener_new(print, &pid, nullptr);
    // The focus events last: an application that sends them has heard of the listeners registered before.
    for (const char* type :
         {"object:text-caret-moved", "object:text-selection-changed", "object:state-changed:focused", "focus:"}) {
        if (!atspi_event_listener_register(listener, type, nullptr)) {
            return 2;
        }
    }
    std::printf("listening\n");
    std::fflush(stdout);
    atspi_event_main();
    return 0;
}

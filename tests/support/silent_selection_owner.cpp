// A window that takes PRIMARY, as if the user had selected in it (or with --clipboard the clipboard, as if the user
// had copied), and never answers a request for it: an application that hangs. Prints "ready" once its window is the
// active one and owns the selection.
#include "tests/support/XcbSelectionOwner.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

using quillwork::testing::XcbReply;

namespace {

xcb_window_t activeWindow(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t activeAtom)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &free);
    if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t))) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

int main(int argc, char** argv)
{
    const quillwork::testing::XcbSelectionOwner owner("silent_selection_owner");
    if (!owner.isConnected()) {
        return 1;
    }
    xcb_connection_t* connection = owner.connection();
    const xcb_screen_t* screen = owner.screen();
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 400, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const char title[] = "Quillwork silent selection owner";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(connection, window);
    const xcb_atom_t activeAtom = owner.atom("_NET_ACTIVE_WINDOW");
    for (int attempt = 0; activeWindow(connection, screen->root, activeAtom) != window; ++attempt) {
        if (attempt == 200) {
            fprintf(stderr, "silent_selection_owner: never became the active window\n");
            return 1;
        }
        // Asks the window manager, as a task bar would (source 2).
        xcb_client_message_event_t activate{};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = window;
        activate.type = activeAtom;
        activate.data.data32[0] = 2;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&activate));
        xcb_flush(connection);
        usleep(50000);
    }
    const bool clipboard = argc > 1 && strcmp(argv[1], "--clipboard") == 0;
    if (!owner.take(window, clipboard ? owner.atom("CLIPBOARD") : xcb_atom_t(XCB_ATOM_PRIMARY))) {
        return 1;
    }
    // Every request for the selection goes unanswered.
    while (owner.nextEvent()) {
    }
    return 0;
}

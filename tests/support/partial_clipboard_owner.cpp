// An application that owns the clipboard and does not deliver every format it offers: the text comes, a format
// of its own comes as 0 bytes, and the image never comes (its owner hangs on it). Prints "ready" once it owns the
// clipboard, and keeps running after it lost it.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

const char userText[] = "the user's own text";

} // namespace

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "partial_clipboard_owner: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = atomNamed(connection, "CLIPBOARD");
    const xcb_atom_t targets = atomNamed(connection, "TARGETS");
    const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING");
    const xcb_atom_t empty = atomNamed(connection, "application/x-quillwork-empty");
    const xcb_atom_t image = atomNamed(connection, "image/png");

    // The server's time, from a property change: selection owners must give a real one.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (now == XCB_CURRENT_TIME) {
        const Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection), &free);
        if (!event) {
            return 1;
        }
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            now = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
        }
    }
    xcb_set_selection_owner(connection, window, clipboard, now);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &free);
    if (!owner || owner->owner != window) {
        fprintf(stderr, "partial_clipboard_owner: could not take the clipboard\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    while (const Reply<xcb_generic_event_t> event{xcb_wait_for_event(connection), &free}) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
            continue;
        }
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
        xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
        if (request->target == targets) {
            const xcb_atom_t offered[] = {targets, utf8, empty, image};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                sizeof offered / sizeof offered[0], offered);
        } else if (request->target == utf8) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8, 8,
                                sizeof userText - 1, userText);
        } else if (request->target == empty) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, empty, 8, 0, nullptr);
        } else if (request->target == image) {
            // Hangs on the image: no answer ever comes.
            continue;
        } else {
            property = XCB_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
    }
    return 0;
}

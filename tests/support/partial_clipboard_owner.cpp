// An application that owns the clipboard and does not deliver every format it offers: the text comes, a format
// of its own comes as 0 bytes, and the image never comes (its owner hangs on it). Prints "ready" once it owns the
// clipboard, and keeps running after it lost it.
#include "tests/support/XcbSelectionOwner.h"

namespace {

const char userText[] = "the user's own text";

} // namespace

int main()
{
    const quillwork::testing::XcbSelectionOwner owner("partial_clipboard_owner");
    if (!owner.isConnected()) {
        return 1;
    }
    xcb_connection_t* connection = owner.connection();
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, owner.screen()->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t targets = owner.atom("TARGETS");
    const xcb_atom_t utf8 = owner.atom("UTF8_STRING");
    const xcb_atom_t empty = owner.atom("application/x-quillwork-empty");
    const xcb_atom_t image = owner.atom("image/png");
    if (!owner.take(window, owner.atom("CLIPBOARD"))) {
        return 1;
    }

    while (const auto event = owner.nextEvent()) {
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

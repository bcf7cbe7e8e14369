#include "tests/support/XcbSelectionOwner.h"

#include <cstdio>
#include <cstring>

namespace quillwork::testing {

XcbSelectionOwner::XcbSelectionOwner(const char* programName)
    : m_programName(programName)
    , m_connection(xcb_connect(nullptr, nullptr))
{
    if (!isConnected()) {
        fprintf(stderr, "%s: no X display\n", m_programName);
    }
}

XcbSelectionOwner::~XcbSelectionOwner()
{
    xcb_disconnect(m_connection);
}

bool XcbSelectionOwner::isConnected() const
{
    return xcb_connection_has_error(m_connection) == 0;
}

const xcb_screen_t* XcbSelectionOwner::screen() const
{
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

xcb_atom_t XcbSelectionOwner::atom(const char* name) const
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool XcbSelectionOwner::take(xcb_window_t window, xcb_atom_t selection) const
{
    const xcb_timestamp_t now = serverTime(window);
    if (now == XCB_CURRENT_TIME) {
        fprintf(stderr, "%s: lost the X display\n", m_programName);
        return false;
    }
    xcb_set_selection_owner(m_connection, window, selection, now);
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr), &free);
    if (!owner || owner->owner != window) {
        fprintf(stderr, "%s: could not take the selection\n", m_programName);
        return false;
    }
    printf("ready\n");
    fflush(stdout);
    return true;
}

XcbReply<xcb_generic_event_t> XcbSelectionOwner::nextEvent() const
{
    return {xcb_wait_for_event(m_connection), &free};
}

xcb_timestamp_t XcbSelectionOwner::serverTime(xcb_window_t window) const
{
    // An empty append changes nothing but still stamps a property change with the time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_connection);
    for (;;) {
        const XcbReply<xcb_generic_event_t> event = nextEvent();
        if (!event) {
            return XCB_CURRENT_TIME;
        }
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->time != XCB_CURRENT_TIME) {
            return change->time;
        }
    }
}

} // namespace quillwork::testing

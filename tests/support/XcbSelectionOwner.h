#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quillwork::testing {

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&free)>;

// The X connection of a test program that owns a selection as a real application does: it takes the selection at
// the server's time (the protocol refuses an owner that gives none) and says "ready" on standard output once it owns
// it, so that a test can wait for that line. Failures are said on standard error under the program's name.
class XcbSelectionOwner final {
public:
    explicit XcbSelectionOwner(const char* programName);
    ~XcbSelectionOwner();
    XcbSelectionOwner(const XcbSelectionOwner&) = delete;
    XcbSelectionOwner& operator=(const XcbSelectionOwner&) = delete;

    // False, and said, when there is no X display.
    bool isConnected() const;
    xcb_connection_t* connection() const { return m_connection; }
    const xcb_screen_t* screen() const;
    xcb_atom_t atom(const char* name) const;

    // The window must select property changes: the server's time comes from one on it.
    bool take(xcb_window_t window, xcb_atom_t selection) const;
    // Null once the connection is gone.
    XcbReply<xcb_generic_event_t> nextEvent() const;

private:
    xcb_timestamp_t serverTime(xcb_window_t window) const;

    const char* m_programName;
    xcb_connection_t* m_connection;
};

} // namespace quillwork::testing

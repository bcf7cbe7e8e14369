#pragma once

#include <optional>

namespace quillwork {

// What the program needs of the session it starts in: an X11 display (an X11 session, or Wayland with XWayland)
// and the D-Bus session bus. Without them Qt would abort at the first window or leave the program deaf to the
// desktop; the program says instead what is missing, on standard error, and ends with status 1.
class DesktopSession final {
public:
    // Before the QApplication exists, whose making aborts without a display: the status to end with when no display
    // answers (after saying so, and whether the session bus is missing too), none when one does. A platform chosen
    // in QT_QPA_PLATFORM that is not X11 is taken as it is.
    static std::optional<int> refuseWithoutDisplay(int argc, char* argv[]);
    // Once the QApplication exists: the status to end with when the session bus does not answer, after saying so.
    static std::optional<int> refuseWithoutSessionBus();
};

} // namespace quillwork

#pragma once

#include <QString>

namespace quillwork {

// Opens, raises and focuses a window by its identifier ("settings-window", ...). The user interface installs
// the one opener of the process; code without widgets reaches it through showWindow().
class WindowOpener {
public:
    WindowOpener() = default;
    virtual ~WindowOpener() = default;
    WindowOpener(const WindowOpener&) = delete;
    WindowOpener& operator=(const WindowOpener&) = delete;

    virtual void openWindow(const QString& id) = 0;
    // Opens the window turned to one of its parts (WindowId::tokensSection: the settings' Tokens tab), where the
    // user sets up what they just tried; a window without parts just opens.
    virtual void openWindowAt(const QString& id, const QString& section)
    {
        Q_UNUSED(section);
        openWindow(id);
    }

    // Makes `opener` the process's window opener; nullptr removes it. Called on the main thread.
    static void install(WindowOpener* opener);
    // The installed opener, or nullptr before the user interface exists (and in tests without one).
    static WindowOpener* installed();
    // Has the installed opener open the window after the caller has returned, in call order (queued on the main
    // thread), turned to the section when one is given; without an opener by then, nothing happens.
    static void showWindow(const QString& id, const QString& section = {});
};

} // namespace quillwork

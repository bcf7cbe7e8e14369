#include "app/linux/DesktopSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QString>

#include <cstdio>

#include <xcb/xcb.h>

namespace quillwork {

namespace {

constexpr int missingStatus = 1;

bool x11Wanted()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    return platform.isEmpty() || platform.contains(QLatin1String("xcb"));
}

bool x11Answers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

void sayNoDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    say(display.isEmpty()
            ? QStringLiteral("Quillwork cannot start: no X11 display is set (DISPLAY is empty). Start it inside your "
                             "desktop session (an X11 session, or Wayland with XWayland).")
            : QStringLiteral("Quillwork cannot start: the X11 display \"%1\" (DISPLAY) does not answer. Start it "
                             "inside your desktop session (an X11 session, or Wayland with XWayland).")
                  .arg(display));
}

// Needs a QCoreApplication.
bool sayWhetherBusIsMissing()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        return false;
    }
    say(QStringLiteral("Quillwork cannot start: the D-Bus session bus does not answer (%1). Start it inside your "
                       "desktop session, or under dbus-run-session.")
            .arg(bus.lastError().message()));
    return true;
}

} // namespace

std::optional<int> DesktopSession::refuseWithoutDisplay(int argc, char* argv[])
{
    if (!x11Wanted() || x11Answers()) {
        return std::nullopt;
    }
    sayNoDisplay();
    // An application object without a display, only to ask the bus as well, so that one start tells all.
    const QCoreApplication probe(argc, argv);
    sayWhetherBusIsMissing();
    return missingStatus;
}

std::optional<int> DesktopSession::refuseWithoutSessionBus()
{
    if (sayWhetherBusIsMissing()) {
        return missingStatus;
    }
    return std::nullopt;
}

} // namespace quillwork

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillwork::testing {

// How many windows a running program has mapped (its tray icon, its menu, the windows it opened), as the X server
// sees them: tests of the real binary cannot reach its widgets.
inline int visibleWindows(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(5000);
    return int(search.readAllStandardOutput().split('\n').count() - 1);
}

} // namespace quillwork::testing

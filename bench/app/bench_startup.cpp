// Start-up cost of the real program: the time from starting the process to its tray icon being shown in the
// desktop's tray, and the peak memory of the idle program. Needs the desktop session (a display with a tray host):
//   source "$QUILLWORK_DESKTOP_STATE/env.sh" && build/bin/bench_startup
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 5;
constexpr int idleSettleMs = 3000;

// "VmHWM:   12345 kB" -> 12345
qint64 statusField(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

struct Run {
    qint64 trayMs = -1;
    qint64 peakKiB = -1;
    qint64 residentKiB = -1;
};

Run measureOnce(const QString& program)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    QProcess quillwork;
    quillwork.setProcessEnvironment(environment);
    quillwork.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    quillwork.start(program, {});
    if (!quillwork.waitForStarted()) {
        return {};
    }
    // A window of the program is mapped once the tray host has embedded its icon. (xdotool's own --sync waits in
    // steps of half a second, too coarse here.)
    Run run;
    while (clock.elapsed() < 30000 && quillwork.state() == QProcess::Running) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(quillwork.processId())});
        if (search.waitForFinished(5000) && search.exitCode() == 0) {
            run.trayMs = clock.elapsed();
            break;
        }
        QThread::msleep(5);
    }
    QThread::msleep(idleSettleMs);
    run.peakKiB = statusField(quillwork.processId(), "VmHWM");
    run.residentKiB = statusField(quillwork.processId(), "VmRSS");
    quillwork.terminate();
    if (!quillwork.waitForFinished(5000)) {
        quillwork.kill();
        quillwork.waitForFinished();
    }
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        out << "bench_startup: skipped, needs the desktop session (a display with a tray host)\n";
        return 0;
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork");
    QList<qint64> trayTimes;
    QList<qint64> peaks;
    qint64 resident = -1;
    for (int i = 0; i < runs; ++i) {
        const Run run = measureOnce(program);
        if (run.trayMs < 0) {
            out << "bench_startup: the tray icon did not appear (is a tray host running?)\n";
            return 1;
        }
        trayTimes.append(run.trayMs);
        peaks.append(run.peakKiB);
        resident = run.residentKiB;
    }
    std::sort(trayTimes.begin(), trayTimes.end());
    std::sort(peaks.begin(), peaks.end());
    out << QStringLiteral("process start to tray icon shown: median %1 ms (min %2, max %3, %4 runs)\n")
               .arg(trayTimes.at(runs / 2))
               .arg(trayTimes.first())
               .arg(trayTimes.last())
               .arg(runs);
    out << QStringLiteral("peak memory at idle (VmHWM, %1 s after start-up): median %2 KiB; resident now %3 KiB\n")
               .arg(idleSettleMs / 1000)
               .arg(peaks.at(runs / 2))
               .arg(resident);
    return 0;
}

// Start-up cost of the real program in its default configuration (fresh settings, no memory file): the time from
// starting the process to its tray icon being shown in the desktop's tray, and the memory of the idle program once
// its launch work is done (the memory published, with the on-device sentence model loaded). Needs the desktop
// session (a display with a tray host):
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
constexpr int launchWorkLimitMs = 60000;
// The program's log line once the memory has been loaded and published.
const QByteArray memoryPublished = QByteArrayLiteral("=> SimilarityIndexController.index().load()");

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
    qint64 memoryMs = -1;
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
    QByteArray log;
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
    // Idle means after the launch work: the memory loads in the background once the tray is up.
    while (clock.elapsed() < launchWorkLimitMs && quillwork.state() == QProcess::Running &&
           !log.contains(memoryPublished)) {
        quillwork.waitForReadyRead(100);
        log += quillwork.readAllStandardOutput();
    }
    if (log.contains(memoryPublished)) {
        run.memoryMs = clock.elapsed();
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
    QList<qint64> memoryTimes;
    QList<qint64> peaks;
    QList<qint64> residents;
    for (int i = 0; i < runs; ++i) {
        const Run run = measureOnce(program);
        if (run.trayMs < 0) {
            out << "bench_startup: the tray icon did not appear (is a tray host running?)\n";
            return 1;
        }
        if (run.memoryMs < 0) {
            out << "bench_startup: the memory was not published within the limit\n";
            return 1;
        }
        trayTimes.append(run.trayMs);
        memoryTimes.append(run.memoryMs);
        peaks.append(run.peakKiB);
        residents.append(run.residentKiB);
    }
    for (QList<qint64>* figures : {&trayTimes, &memoryTimes, &peaks, &residents}) {
        std::sort(figures->begin(), figures->end());
    }
    out << QStringLiteral("process start to tray icon shown: median %1 ms (min %2, max %3, %4 runs)\n")
               .arg(trayTimes.at(runs / 2))
               .arg(trayTimes.first())
               .arg(trayTimes.last())
               .arg(runs);
    out << QStringLiteral("process start to memory published: median %1 ms (min %2, max %3)\n")
               .arg(memoryTimes.at(runs / 2))
               .arg(memoryTimes.first())
               .arg(memoryTimes.last());
    out << QStringLiteral("idle, %1 s after the launch work: resident (VmRSS) median %2 KiB; peak since start "
                          "(VmHWM) median %3 KiB\n")
               .arg(idleSettleMs / 1000)
               .arg(residents.at(runs / 2))
               .arg(peaks.at(runs / 2));
    return 0;
}

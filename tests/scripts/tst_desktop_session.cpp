// The test desktop's `run`: the command runs inside the session, and what the call started is gone when it
// returns, whatever the command's outcome, while a session that was already up, or one asked to be kept, stays.
// A pid file left behind that names some other process is not believed, and that process is never signalled.
// A state folder another user can change is refused before anything in it is read or written, and a session
// never takes another session's services for its own. Another user can neither reach the session's display nor have
// the session use their X server; a folder serves one call at a time, and its name, whatever it holds, is never run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the tests give a folder or a process to, and the way to run a command as them.
const QStringList asNobody = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups")};

const QStringList services = {QStringLiteral("xvfb"),  QStringLiteral("openbox"), QStringLiteral("dbus"),
                              QStringLiteral("atspi"), QStringLiteral("trayer"),  QStringLiteral("pulse"),
                              QStringLiteral("feeder")};

// A display number no other X server holds, above those the developers' sessions use.
int freeDisplayNumber(int from = 200)
{
    for (int n = from; n < 250; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            return n;
        }
    }
    return -1;
}

// Running, and not a zombie left for a parent that does not reap.
bool processLives(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

} // namespace

class DesktopSessionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runLeavesOnlyWhatWasThereBefore_data();
    void runLeavesOnlyWhatWasThereBefore();
    void stopLeavesAProcessAStalePidFileNames();
    void aSignalEndsTheCommandAndTheSession_data();
    void aSignalEndsTheCommandAndTheSession();
    void aStateFolderAnotherUserCanChangeIsRefused_data();
    void aStateFolderAnotherUserCanChangeIsRefused();
    void anotherSessionIsLeftAlone();
    void anotherUserCannotReachTheDisplay();
    void anotherUsersXServerIsRefused();
    void aFolderServesOneCallAtATime_data();
    void aFolderServesOneCallAtATime();
    void aFolderNameIsNeverRun_data();
    void aFolderNameIsNeverRun();

private:
    // The pids of the services the command saw, read from the state folder while it ran.
    QList<qint64> pidsSeenInside() const;
    // The environment of a call for the test's session: its state folder and display.
    QProcessEnvironment sessionEnvironment(bool keep = false) const;
    QProcess* script(const QStringList& arguments, bool keep = false);
    QProcess* script(const QStringList& arguments, const QProcessEnvironment& environment,
                     QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);
    QString marker() const { return m_state->filePath(QStringLiteral("inside")); }
    // A process of the test's own that the session has nothing to do with.
    QProcess* unrelatedProcess();
    QProcess* process(const QString& program, const QStringList& arguments);
    void writePidFile(const QString& service, qint64 pid) const;

    std::unique_ptr<QTemporaryDir> m_state;
    int m_display = -1;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void DesktopSessionTest::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    m_display = freeDisplayNumber();
    QVERIFY(m_display > 0);
}

void DesktopSessionTest::cleanup()
{
    QProcess* stop = script({QStringLiteral("stop")});
    QVERIFY(stop->waitForFinished(30000));
    m_processes.clear();
    m_state.reset();
}

QProcessEnvironment DesktopSessionTest::sessionEnvironment(bool keep) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLWORK_DESKTOP_STATE"), m_state->path());
    environment.insert(QStringLiteral("QUILLWORK_DISPLAY_NUM"), QString::number(m_display));
    if (keep) {
        environment.insert(QStringLiteral("QUILLWORK_KEEP_DESKTOP"), QStringLiteral("1"));
    } else {
        environment.remove(QStringLiteral("QUILLWORK_KEEP_DESKTOP"));
    }
    return environment;
}

QProcess* DesktopSessionTest::script(const QStringList& arguments, bool keep)
{
    return script(arguments, sessionEnvironment(keep));
}

QProcess* DesktopSessionTest::script(const QStringList& arguments, const QProcessEnvironment& environment,
                                     QProcess::ProcessChannelMode channels)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(channels);
    process->start(QStringLiteral(DESKTOP_SESSION_SCRIPT), arguments);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QProcess* DesktopSessionTest::unrelatedProcess()
{
    return process(QStringLiteral("sleep"), {QStringLiteral("600")});
}

QProcess* DesktopSessionTest::process(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void DesktopSessionTest::writePidFile(const QString& service, qint64 pid) const
{
    QFile file(m_state->filePath(service + QStringLiteral(".pid")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(pid) + '\n');
}

QList<qint64> DesktopSessionTest::pidsSeenInside() const
{
    QList<qint64> pids;
    QFile seen(marker());
    if (seen.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : seen.readAll().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                pids.append(line.trimmed().toLongLong());
            }
        }
    }
    return pids;
}

void DesktopSessionTest::runLeavesOnlyWhatWasThereBefore_data()
{
    QTest::addColumn<bool>("upBefore");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("upAfter");
    QTest::addColumn<QString>("stalePidFile"); // names an unrelated process before the run
    QTest::newRow("started by the run: stopped") << false << false << false << QString();
    QTest::newRow("already up: kept") << true << false << true << QString();
    QTest::newRow("asked to keep: kept") << false << true << true << QString();
    QTest::newRow("stale window manager pid: started, stopped") << false << false << false << QStringLiteral("openbox");
    QTest::newRow("stale X server pid: started, stopped") << false << false << false << QStringLiteral("xvfb");
}

void DesktopSessionTest::runLeavesOnlyWhatWasThereBefore()
{
    QFETCH(bool, upBefore);
    QFETCH(bool, keep);
    QFETCH(bool, upAfter);
    QFETCH(QString, stalePidFile);
    QProcess* unrelated = nullptr;
    if (!stalePidFile.isEmpty()) {
        unrelated = unrelatedProcess();
        QVERIFY(unrelated->waitForStarted());
        writePidFile(stalePidFile, unrelated->processId());
    }
    if (upBefore) {
        QProcess* start = script({QStringLiteral("start")});
        QVERIFY(start->waitForFinished(60000));
        QCOMPARE(start->exitCode(), 0);
    }

    // The command reaches the session's display, window manager and bus, records what runs, and fails: its status
    // comes back.
    const QString command = QStringLiteral(
        "xdpyinfo >/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && dbus-send --session "
        "--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId && cat \"$0\"/*.pid > \"$1\" && "
        "exit 3");
    QProcess* run = script(
        {QStringLiteral("run"), QStringLiteral("sh"), QStringLiteral("-c"), command, m_state->path(), marker()}, keep);
    QVERIFY(run->waitForFinished(60000));
    QCOMPARE(run->exitStatus(), QProcess::NormalExit);
    QCOMPARE(run->exitCode(), 3);

    const QList<qint64> pids = pidsSeenInside();
    QCOMPARE(pids.size(), services.size());
    for (qint64 pid : pids) {
        if (upAfter) {
            QVERIFY2(processLives(pid), qPrintable(QString::number(pid)));
        } else {
            QTRY_VERIFY2(!processLives(pid), qPrintable(QString::number(pid)));
        }
    }
    if (unrelated) {
        QVERIFY(processLives(unrelated->processId()));
    }
}

void DesktopSessionTest::stopLeavesAProcessAStalePidFileNames()
{
    QProcess* unrelated = unrelatedProcess();
    QVERIFY(unrelated->waitForStarted());
    for (const QString& service : services) {
        writePidFile(service, unrelated->processId());
    }

    QProcess* stop = script({QStringLiteral("stop")});
    QVERIFY(stop->waitForFinished(30000));
    QCOMPARE(stop->exitCode(), 0);

    QVERIFY(processLives(unrelated->processId()));
    QCOMPARE(QDir(m_state->path()).entryList({QStringLiteral("*.pid")}), QStringList()); // removed as stale
}

void DesktopSessionTest::aSignalEndsTheCommandAndTheSession_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("duringTheStop"); // once the command has ended, again and again until the call ends
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM during the stop, again and again") << SIGTERM << true;
}

void DesktopSessionTest::aSignalEndsTheCommandAndTheSession()
{
    QFETCH(int, sent);
    QFETCH(bool, duringTheStop);
    // The command starts a child and waits for it, as ctest waits for a test, or ends it and ends.
    const QString command = QStringLiteral("sleep 600 & cat \"$0\"/*.pid > \"$1.tmp\" && printf '%s\\n' $$ $! >> "
                                           "\"$1.tmp\" && mv \"$1.tmp\" \"$1\" && ") +
                            (duringTheStop ? QStringLiteral("kill $!") : QStringLiteral("wait"));
    QProcess* run =
        script({QStringLiteral("run"), QStringLiteral("sh"), QStringLiteral("-c"), command, m_state->path(), marker()});
    if (duringTheStop) {
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += run->readAllStandardOutput()).contains("stopped "), 60000);
        for (int i = 0; i < 1500 && run->state() != QProcess::NotRunning; ++i) {
            ::kill(pid_t(run->processId()), sent); // it may have ended meanwhile
            run->waitForFinished(20);
        }
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker()), 60000);
        QCOMPARE(::kill(pid_t(run->processId()), sent), 0);
    }
    QVERIFY(run->state() == QProcess::NotRunning || run->waitForFinished(30000));
    QCOMPARE(run->exitStatus(), QProcess::NormalExit);
    QCOMPARE(run->exitCode(), 128 + sent);

    const QList<qint64> pids = pidsSeenInside();
    QCOMPARE(pids.size(), services.size() + 2); // the services, the command and its child
    for (qint64 pid : pids) {
        QTRY_VERIFY2(!processLives(pid), qPrintable(QString::number(pid)));
    }
}

void DesktopSessionTest::aStateFolderAnotherUserCanChangeIsRefused_data()
{
    QTest::addColumn<QString>("folder"); // the state folder, in the test's folder
    QTest::addColumn<QString>("theirs"); // the folder given to another user: the state folder or one above it
    QTest::addColumn<int>("mode");       // of the state folder
    QTest::addColumn<bool>("byDefault"); // the script's own default in $TMPDIR, rather than one it is given
    const QString byDefault = QStringLiteral("quillwork-desktop-%1").arg(::getuid());
    QTest::newRow("the default, made first by another user") << byDefault << byDefault << 0755 << true;
    QTest::newRow("another user's") << QStringLiteral("given") << QStringLiteral("given") << 0700 << false;
    QTest::newRow("writable by all") << QStringLiteral("given") << QString() << 0777 << false;
    QTest::newRow("in another user's folder")
        << QStringLiteral("theirs/given") << QStringLiteral("theirs") << 0700 << false;
}

void DesktopSessionTest::aStateFolderAnotherUserCanChangeIsRefused()
{
    QFETCH(QString, folder);
    QFETCH(QString, theirs);
    QFETCH(int, mode);
    QFETCH(bool, byDefault);
    const QString state = m_state->filePath(folder);
    QVERIFY(QDir().mkpath(state));
    QCOMPARE(::chmod(QFile::encodeName(state).constData(), mode_t(mode)), 0);
    // What the other user left for the script to source.
    const QString sourced = m_state->filePath(QStringLiteral("sourced"));
    const QByteArray planted = "touch '" + QFile::encodeName(sourced) + "'\n";
    QFile env(state + QStringLiteral("/env.sh"));
    QVERIFY(env.open(QIODevice::WriteOnly));
    env.write(planted);
    env.close();
    if (!theirs.isEmpty()) {
        const passwd* other = ::getpwnam("nobody");
        QVERIFY(other != nullptr);
        if (::chown(QFile::encodeName(m_state->filePath(theirs)).constData(), other->pw_uid, other->pw_gid) != 0) {
            QSKIP("giving a folder to another user needs root");
        }
    }
    QProcessEnvironment environment = sessionEnvironment();
    if (byDefault) {
        environment.remove(QStringLiteral("QUILLWORK_DESKTOP_STATE"));
        environment.insert(QStringLiteral("TMPDIR"), m_state->path());
    } else {
        environment.insert(QStringLiteral("QUILLWORK_DESKTOP_STATE"), state);
    }

    const QString ran = m_state->filePath(QStringLiteral("ran"));
    QProcess* run =
        script({QStringLiteral("run"), QStringLiteral("touch"), ran}, environment, QProcess::ForwardedOutputChannel);
    QVERIFY(run->waitForFinished(60000));
    QCOMPARE(run->exitCode(), 1);
    QVERIFY2(run->readAllStandardError().contains(QFile::encodeName(state)), "the refusal names the folder");
    QVERIFY(!QFile::exists(ran));
    QVERIFY(!QFile::exists(sourced));
    QCOMPARE(QDir(state).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("env.sh")});
    QVERIFY(env.open(QIODevice::ReadOnly));
    QCOMPARE(env.readAll(), planted);
}

void DesktopSessionTest::anotherSessionIsLeftAlone()
{
    QProcess* start = script({QStringLiteral("start")});
    QVERIFY(start->waitForFinished(60000));
    QCOMPARE(start->exitCode(), 0);
    QList<qint64> pids;
    for (const QString& service : services) {
        QFile file(m_state->filePath(service + QStringLiteral(".pid")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        pids.append(file.readAll().trimmed().toLongLong());
    }
    const auto allLive = [&pids] {
        return std::all_of(pids.cbegin(), pids.cend(), [](qint64 pid) { return processLives(pid); });
    };

    // Another display on the same state folder: refused, its command never run and its stop ending nothing.
    QProcessEnvironment otherDisplay = sessionEnvironment();
    otherDisplay.insert(QStringLiteral("QUILLWORK_DISPLAY_NUM"), QString::number(freeDisplayNumber(m_display + 1)));
    const QString ran = m_state->filePath(QStringLiteral("ran"));
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("run"), QStringLiteral("touch"), ran}, QStringList{QStringLiteral("stop")}}) {
        QProcess* refused = script(arguments, otherDisplay);
        QVERIFY(refused->waitForFinished(60000));
        QCOMPARE(refused->exitCode(), 1);
    }
    QVERIFY(!QFile::exists(ran));
    QVERIFY(allLive());

    // The session's pid files copied into another state folder, on the same display; a link to one and a FIFO in
    // place of another: that folder's stop ends nothing and takes every one for stale.
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    for (const QString& service : services) {
        const QString file = service + QStringLiteral(".pid");
        if (service == QStringLiteral("openbox")) {
            QVERIFY(QFile::link(m_state->filePath(file), copies.filePath(file)));
        } else if (service == QStringLiteral("trayer")) {
            QCOMPARE(::mkfifo(QFile::encodeName(copies.filePath(file)).constData(), 0600), 0);
        } else {
            QVERIFY(QFile::copy(m_state->filePath(file), copies.filePath(file)));
        }
    }
    QProcessEnvironment copied = sessionEnvironment();
    copied.insert(QStringLiteral("QUILLWORK_DESKTOP_STATE"), copies.path());
    QProcess* stop = script({QStringLiteral("stop")}, copied);
    QVERIFY(stop->waitForFinished(30000));
    QCOMPARE(stop->exitCode(), 0);
    QVERIFY(allLive());
    QCOMPARE(QDir(copies.path()).entryList({QStringLiteral("*.pid")}, QDir::AllEntries | QDir::System), QStringList());

    // The session's own stop ends all it started, its X server included.
    stop = script({QStringLiteral("stop")});
    QVERIFY(stop->waitForFinished(30000));
    QCOMPARE(stop->exitCode(), 0);
    for (qint64 pid : pids) {
        QTRY_VERIFY2(!processLives(pid), qPrintable(QString::number(pid)));
    }
}

void DesktopSessionTest::anotherUserCannotReachTheDisplay()
{
    if (::getuid() != 0) {
        QSKIP("acting as another user needs root");
    }
    QProcess* start = script({QStringLiteral("start")});
    QVERIFY(start->waitForFinished(60000));
    QCOMPARE(start->exitCode(), 0);

    // The session's user reaches the display through env.sh; another one, with or without its authority file, does
    // not.
    const QString display = QStringLiteral(":%1").arg(m_display);
    const QString reach = QStringLiteral(". \"$0\"/env.sh && exec \"$@\"");
    const QStringList xdpyinfo = {QStringLiteral("xdpyinfo"), QStringLiteral("-display"), display};
    QProcess* own =
        process(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), reach, m_state->path()} + xdpyinfo);
    QVERIFY(own->waitForFinished(30000));
    QCOMPARE(own->exitCode(), 0);
    for (const QString& authority : {QString(), m_state->filePath(QStringLiteral("Xauthority"))}) {
        QStringList arguments =
            asNobody + QStringList{QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("XAUTHORITY")};
        if (!authority.isEmpty()) {
            arguments.append(QStringLiteral("XAUTHORITY=") + authority);
        }
        QProcess* other = process(QStringLiteral("setpriv"), arguments + xdpyinfo);
        QVERIFY(other->waitForFinished(30000));
        QVERIFY2(other->exitStatus() == QProcess::NormalExit && other->exitCode() != 0, qPrintable(authority));
    }
}

void DesktopSessionTest::anotherUsersXServerIsRefused()
{
    if (::getuid() != 0) {
        QSKIP("acting as another user needs root");
    }
    QProcess* theirs = process(QStringLiteral("setpriv"),
                               asNobody + QStringList{QStringLiteral("Xvfb"), QStringLiteral(":%1").arg(m_display),
                                                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_display)), 30000);

    const QString ran = m_state->filePath(QStringLiteral("ran"));
    QProcess* run = script({QStringLiteral("run"), QStringLiteral("touch"), ran}, sessionEnvironment(),
                           QProcess::ForwardedOutputChannel);
    QVERIFY(run->waitForFinished(60000));
    QCOMPARE(run->exitCode(), 1);
    const QByteArray refusal = run->readAllStandardError();
    QVERIFY2(refusal.contains("nobody") && refusal.contains("QUILLWORK_DISPLAY_NUM"), refusal.constData());
    QVERIFY(!QFile::exists(ran));
    QCOMPARE(theirs->state(), QProcess::Running);
    theirs->terminate();
    QVERIFY(theirs->waitForFinished(30000));
}

void DesktopSessionTest::aFolderServesOneCallAtATime_data()
{
    QTest::addColumn<bool>("together"); // both calls started at once, rather than the second while the first runs
    QTest::newRow("a second call while the first runs") << false;
    QTest::newRow("two calls started together") << true;
}

void DesktopSessionTest::aFolderServesOneCallAtATime()
{
    QFETCH(bool, together);
    // The first records what runs, then stays until it is told to end; two started together end at once.
    const QString command = QStringLiteral("cat \"$0\"/*.pid > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && ") +
                            (together ? QStringLiteral("exit 3") : QStringLiteral("exec sleep 600"));
    const auto call = [&](const QString& marker) {
        return script(
            {QStringLiteral("run"), QStringLiteral("sh"), QStringLiteral("-c"), command, m_state->path(), marker},
            sessionEnvironment(), QProcess::ForwardedOutputChannel);
    };
    QProcess* first = call(marker());
    QProcess* second = nullptr;
    if (together) {
        second = call(marker() + QStringLiteral("2"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker()), 60000);
        second = call(marker() + QStringLiteral("2"));
    }
    QVERIFY(second->waitForFinished(60000));
    if (!together) {
        QVERIFY(::kill(pid_t(first->processId()), SIGTERM) == 0);
    }
    QVERIFY(first->waitForFinished(60000));

    // One call ran its command, the other was refused and ran nothing.
    QList<QProcess*> calls = {first, second};
    if (together && first->exitCode() == 1) {
        std::swap(calls[0], calls[1]);
        QVERIFY(QFile::rename(marker() + QStringLiteral("2"), marker()));
    }
    QCOMPARE(calls[0]->exitCode(), together ? 3 : 128 + SIGTERM);
    QCOMPARE(calls[1]->exitCode(), 1);
    const QByteArray refusal = calls[1]->readAllStandardError();
    QVERIFY2(refusal.contains("in use"), refusal.constData());
    QVERIFY(!QFile::exists(marker() + QStringLiteral("2")));
    const QList<qint64> pids = pidsSeenInside();
    QCOMPARE(pids.size(), services.size());
    for (qint64 pid : pids) {
        QTRY_VERIFY2(!processLives(pid), qPrintable(QString::number(pid)));
    }
    QTRY_VERIFY(!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(m_display)));
}

void DesktopSessionTest::aFolderNameIsNeverRun_data()
{
    QTest::addColumn<QString>("folder"); // the state folder, in the test's folder
    QTest::addColumn<bool>("byDefault"); // the script's own default in $TMPDIR, which is then the folder above
    QTest::newRow("a blank") << QStringLiteral("with blank") << false;
    QTest::newRow("a command") << QStringLiteral("$(touch ran)") << false;
    QTest::newRow("a blank in $TMPDIR") << QStringLiteral("with blank/quillwork-desktop-%1").arg(::getuid()) << true;
}

void DesktopSessionTest::aFolderNameIsNeverRun()
{
    QFETCH(QString, folder);
    QFETCH(bool, byDefault);
    const QString state = m_state->filePath(folder);
    QVERIFY(QDir().mkpath(state));
    QProcessEnvironment environment = sessionEnvironment();
    if (byDefault) {
        environment.remove(QStringLiteral("QUILLWORK_DESKTOP_STATE"));
        environment.insert(QStringLiteral("TMPDIR"), QFileInfo(state).path());
    } else {
        environment.insert(QStringLiteral("QUILLWORK_DESKTOP_STATE"), state);
    }

    // A shell of its own, with nothing of the call's environment, reaches the display, the bus and the sound server
    // through env.sh alone.
    const QString command = QStringLiteral(
        "set -e; . \"$0\"/env.sh; test \"$QUILLWORK_DESKTOP_STATE\" = \"$0\"; xdpyinfo >/dev/null; dbus-send --session "
        "--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId; pactl info >/dev/null");
    auto run = std::make_unique<QProcess>();
    run->setProcessEnvironment(environment);
    run->setProcessChannelMode(QProcess::ForwardedChannels);
    run->setWorkingDirectory(m_state->path()); // where a `touch ran` in the name would leave its file
    run->start(QStringLiteral(DESKTOP_SESSION_SCRIPT),
               {QStringLiteral("run"), QStringLiteral("env"), QStringLiteral("-i"),
                QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("bash"), QStringLiteral("-c"),
                command, state});
    QVERIFY(run->waitForFinished(60000));
    QCOMPARE(run->exitCode(), 0);
    QVERIFY(!QFile::exists(m_state->filePath(QStringLiteral("ran"))));
}

QTEST_GUILESS_MAIN(DesktopSessionTest)
#include "tst_desktop_session.moc"

// The real program's start and end outside the windows: what it says when the session lacks a display or a bus,
// how it ends on SIGTERM and SIGINT, and the recordings a killed run left behind.
#include "tests/support/AnotherUsersFile.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/TemporarySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

using quillwork::testing::giveToAnotherUser;
using quillwork::testing::TemporarySettings;
using quillwork::testing::visibleWindows;

namespace {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork");
}

} // namespace

class ProcessLifetimeTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void withoutADisplayOrABusItSaysWhatIsMissing_data();
    void withoutADisplayOrABusItSaysWhatIsMissing();
    void aSettingsFileNotOfTheUsersOwnStopsTheStart_data();
    void aSettingsFileNotOfTheUsersOwnStopsTheStart();
    void theOrganisationsSettingsFileIsNeverOpened_data();
    void theOrganisationsSettingsFileIsNeverOpened();
    void aSignalQuitsAsTheQuitItemAndLeftoversGoAtStart_data();
    void aSignalQuitsAsTheQuitItemAndLeftoversGoAtStart();

private:
    std::unique_ptr<TemporarySettings> m_store;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QProcessEnvironment m_environment;
};

void ProcessLifetimeTest::init()
{
    // The store before ends first: its end moves the settings path away, and must not move this one's.
    m_store.reset();
    m_store = std::make_unique<TemporarySettings>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::setPermissions(m_runtime->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    m_environment = m_store->environment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
}

void ProcessLifetimeTest::withoutADisplayOrABusItSaysWhatIsMissing_data()
{
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("bus");
    QTest::newRow("no display") << false << true;
    QTest::newRow("no session bus") << true << false;
    QTest::newRow("neither") << false << false;
}

void ProcessLifetimeTest::withoutADisplayOrABusItSaysWhatIsMissing()
{
    QFETCH(bool, display);
    QFETCH(bool, bus);
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the test desktop");
    QProcessEnvironment environment = m_environment;
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display)
        environment.remove(QStringLiteral("DISPLAY"));
    if (!bus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_runtime->filePath(QStringLiteral("no-bus-here")));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(programPath(), {});
    QVERIFY(program.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(said.contains(QStringLiteral("Quillwork cannot start: no X11 display is set")), !display);
    QCOMPARE(said.contains(QStringLiteral("Quillwork cannot start: the D-Bus session bus does not answer")), !bus);
}

void ProcessLifetimeTest::aSettingsFileNotOfTheUsersOwnStopsTheStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a link to another user's file") << "another user's file";
}

// A FIFO as the settings file would stop the start for good, before any window or log line; run as root, a link to
// another user's file would have that file replaced by the first write. The start stops at once, naming the file,
// and leaves it as it was.
void ProcessLifetimeTest::aSettingsFileNotOfTheUsersOwnStopsTheStart()
{
    QFETCH(QString, kind);
    const QString path = m_store->iniFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray contents = "[General]\nplaySounds=false\n";
    const QString target = kind == QLatin1String("FIFO") ? path : m_runtime->filePath(QStringLiteral("other.ini"));
    if (kind == QLatin1String("FIFO")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        if (!giveToAnotherUser(target))
            QSKIP("Giving a file to another user needs root.");
        QVERIFY(QFile::link(target, path));
    }
    const QFileDevice::Permissions permissions = QFileInfo(target).permissions();
    const uint owner = QFileInfo(target).ownerId();

    QProcess program;
    program.setProcessEnvironment(m_environment);
    program.start(programPath(), {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.startsWith(QStringLiteral("Quillwork cannot start: ")) && said.contains(path), qPrintable(said));
    const QFileInfo after(target);
    QCOMPARE(after.permissions(), permissions);
    QCOMPARE(after.ownerId(), owner);
    if (after.isFile()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
    }
}

void ProcessLifetimeTest::theOrganisationsSettingsFileIsNeverOpened_data()
{
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("a FIFO") << false;
    QTest::newRow("a link to a FIFO") << true;
}

// "<application identifier>.ini" beside the settings folder is a file Qt reads for settings of the whole
// organisation; opened, a FIFO there would stop the start for good, before any window or log line. The program has
// no use for it: it starts as usual and leaves the FIFO as it was.
void ProcessLifetimeTest::theOrganisationsSettingsFileIsNeverOpened()
{
    QFETCH(bool, throughALink);
    const QString path = m_store->configFolder() + QStringLiteral("/io.quillwork.Quillwork.ini");
    QVERIFY(QDir().mkpath(m_store->configFolder()));
    const QString fifo = throughALink ? m_runtime->filePath(QStringLiteral("fifo")) : path;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    if (throughALink) {
        QVERIFY(QFile::link(fifo, path));
    }

    QProcess program;
    program.setProcessEnvironment(m_environment);
    program.start(programPath(), {});
    QVERIFY(program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(program.processId()), 1, 20000); // the tray icon
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

// Ended by a signal, the program ends as its Quit item ends it: normally, with status 0, after its log line.
// A recording a killed run left is gone once the next run is up.
void ProcessLifetimeTest::aSignalQuitsAsTheQuitItemAndLeftoversGoAtStart_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("logged");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "=> Quit on signal SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "=> Quit on signal SIGINT";
}

void ProcessLifetimeTest::aSignalQuitsAsTheQuitItemAndLeftoversGoAtStart()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, logged);
    const QString recordings = m_runtime->filePath(QStringLiteral("io.quillwork.Quillwork/recordings"));
    QVERIFY(QDir().mkpath(recordings));
    const QString leftover = recordings + QStringLiteral("/0F6E1B9A-LEFT-OVER.m4a");
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QProcess program;
    program.setProcessEnvironment(m_environment);
    program.start(programPath(), {});
    QVERIFY(program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(program.processId()), 1, 20000); // the tray icon
    QVERIFY(!QFile::exists(leftover));

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().split('\n').contains(logged.toUtf8()));
}

QTEST_GUILESS_MAIN(ProcessLifetimeTest)
#include "tst_process_lifetime.moc"

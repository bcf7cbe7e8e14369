// Quitting while a text is being memorized, with the real program on the test desktop: the memorize window is
// closed mid-memorize (its window says the storing goes on), then the user quits. The program stores and saves the
// text before it ends, and says so; a second quit ends it sooner, saying that the text was not stored. The
// embeddings come from a fake Ollama that holds its answers until the test lets them go, so the memorize is under
// way for as long as the test needs.
#include "tests/support/FakeBackendServer.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>

using quillwork::testing::FakeBackendServer;
using quillwork::testing::FakeNotificationDaemon;
using quillwork::testing::TemporarySettings;
using quillwork::testing::visibleWindows;

namespace {

const QString quitsOnceStored = QStringLiteral("Quillwork quits once your text is stored.");
const QString notStored =
    QStringLiteral("Your text was not stored: Quillwork quit before it was. Memorize it again once Quillwork runs.");
const QString remembered = QStringLiteral("Your text has been remembered.");

void pressKeys(const QString& keys)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

QString noteOf(int sentences)
{
    QStringList note;
    for (int i = 1; i <= sentences; ++i) {
        note.append(QStringLiteral("Note %1: the spare key of shed %1 hangs behind the kitchen door.").arg(i));
    }
    return note.join(QLatin1Char(' '));
}

} // namespace

class QuitWhileMemorizingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theTextIsStoredBeforeTheProgramEnds_data();
    void theTextIsStoredBeforeTheProgramEnds();

private:
    void startProgram();
    void quitBy(const QString& road);
    QStringList notificationBodies() const;
    QString memoryFilePath() const;

    FakeBackendServer m_server;
    std::unique_ptr<TemporarySettings> m_store;
    std::unique_ptr<FakeNotificationDaemon> m_daemon;
    QTemporaryDir m_runtime;
    QProcess m_program;
    QByteArray m_output;
};

void QuitWhileMemorizingTest::initTestCase()
{
    QVERIFY(m_server.listen());
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    connect(&m_program, &QProcess::readyReadStandardOutput, this,
            [this] { m_output += m_program.readAllStandardOutput(); });
}

void QuitWhileMemorizingTest::init()
{
    m_server.reset();
    m_store = std::make_unique<TemporarySettings>();
    m_daemon = std::make_unique<FakeNotificationDaemon>();
    QVERIFY(m_daemon->registerOn(QDBusConnection::sessionBus()));
    QSettings settings(m_store->iniFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("ollamaEnabled"), true);
    settings.setValue(QStringLiteral("ollamaURL"), m_server.baseUrl().toString());
    settings.setValue(QStringLiteral("ollamaModel"), QStringLiteral("nomic-embed-text"));
    settings.setValue(QStringLiteral("embeddingModel"), QStringLiteral("ollama"));
    settings.setValue(QStringLiteral("playSounds"), false);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void QuitWhileMemorizingTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    m_daemon.reset();
    m_store.reset();
}

void QuitWhileMemorizingTest::startProgram()
{
    QProcessEnvironment environment = m_store->environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_program.setProcessEnvironment(environment);
    m_output.clear();
    m_program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork"), {});
    QVERIFY(m_program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), 1, 15000); // the tray icon
}

void QuitWhileMemorizingTest::quitBy(const QString& road)
{
    if (road == QLatin1String("SIGTERM")) {
        QCOMPARE(::kill(pid_t(m_program.processId()), SIGTERM), 0);
        return;
    }
    // A second start brings the running program's menu up at the pointer, on a desktop with a tray or without;
    // its last item is "Quit Quillwork".
    const int shown = visibleWindows(m_program.processId());
    QProcess second;
    second.setProcessEnvironment(m_program.processEnvironment());
    second.start(m_program.program(), {});
    QVERIFY(second.waitForFinished(10000));
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), shown + 1, 10000);
    pressKeys(QStringLiteral("Up"));
    pressKeys(QStringLiteral("Return"));
}

QStringList QuitWhileMemorizingTest::notificationBodies() const
{
    QStringList bodies;
    for (const FakeNotificationDaemon::Notification& notification : m_daemon->notifications()) {
        bodies.append(notification.body);
    }
    return bodies;
}

QString QuitWhileMemorizingTest::memoryFilePath() const
{
    return m_store->environment().value(QStringLiteral("XDG_DATA_HOME")) +
           QStringLiteral("/io.quillwork.Quillwork/Quillwork.dat");
}

void QuitWhileMemorizingTest::theTextIsStoredBeforeTheProgramEnds_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("quitAgain");
    QTest::newRow("Quit Quillwork in the tray menu") << "tray menu" << false;
    QTest::newRow("SIGTERM, as a logout sends") << "SIGTERM" << false;
    QTest::newRow("a second SIGTERM while it stores") << "SIGTERM" << true;
}

void QuitWhileMemorizingTest::theTextIsStoredBeforeTheProgramEnds()
{
    QFETCH(QString, road);
    QFETCH(bool, quitAgain);
    const QString note = noteOf(100);
    m_server.stall("/api/embeddings");
    QGuiApplication::clipboard()->setText(note);
    startProgram();

    // The memorize window opens holding the clipboard's text; Ctrl+Return memorizes it, Escape closes the window.
    pressKeys(QStringLiteral("super+alt+m"));
    QTRY_VERIFY2_WITH_TIMEOUT(m_output.contains("=> Pasteboard: "), m_output.constData(), 15000);
    pressKeys(QStringLiteral("ctrl+Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsTo("/api/embeddings").isEmpty(), 15000);
    pressKeys(QStringLiteral("Escape"));
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), 1, 10000);

    quitBy(road);
    QTRY_VERIFY2_WITH_TIMEOUT(notificationBodies().contains(quitsOnceStored), m_output.constData(), 10000);
    QCOMPARE(m_program.state(), QProcess::Running);
    if (quitAgain) {
        quitBy(road);
    } else {
        m_server.endStalls();
    }
    // Waited for on the event loop: the program waits for this process's notification service to answer.
    QTRY_COMPARE_WITH_TIMEOUT(m_program.state(), QProcess::NotRunning, 60000);
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    // The program ended only once the service had its last word.
    QCOMPARE(notificationBodies().last(), quitAgain ? notStored : remembered);

    if (quitAgain) {
        QVERIFY(!QFile::exists(memoryFilePath()));
        return;
    }
    QStringList stored;
    for (const auto& item : vectorvault::BinaryStore().read(memoryFilePath())) {
        stored.append(item.text);
    }
    const QString all = stored.join(QLatin1Char(' '));
    QVERIFY2(all.contains(QStringLiteral("Note 1: ")) && all.contains(QStringLiteral("Note 100: ")),
             qPrintable(all.left(200)));
}

QTEST_MAIN(QuitWhileMemorizingTest)
#include "tst_quit_while_memorizing.moc"

// The real program on the test desktop, in a session that says it is KDE's, with a wallet service that would ask the
// user to create a wallet: a user who never stored a token is never asked, whatever windows open; one who stored a
// token there is, also with a build that did not yet record it.
#include "tests/support/FakeWallet.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/TemporarySettings.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using quillwork::testing::FakeWallet;
using quillwork::testing::TemporarySettings;
using quillwork::testing::visibleWindows;

namespace {

void pressKeys(const QString& keys)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

} // namespace

class KeyringUntouchedTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAStoredTokenNoWindowAsksTheKeyring();
    void aTokenStoredInTheKeyringIsReadFromIt_data();
    void aTokenStoredInTheKeyringIsReadFromIt();

private:
    void startProgram();
    // Every call the program made before it ended has reached the wallet.
    void takeInCallsOfTheEndedProgram();

    std::unique_ptr<TemporarySettings> m_store;
    QTemporaryDir m_runtime;
    FakeWallet m_wallet;
    QProcess m_program;
    QByteArray m_output;
};

void KeyringUntouchedTest::initTestCase()
{
    connect(&m_program, &QProcess::readyReadStandardOutput, this,
            [this] { m_output += m_program.readAllStandardOutput(); });
}

void KeyringUntouchedTest::init()
{
    m_store = std::make_unique<TemporarySettings>();
    m_wallet.reset(FakeWallet::Answer::never);
    QVERIFY(m_wallet.registerOn(QDBusConnection::sessionBus()));
}

void KeyringUntouchedTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    FakeWallet::unregisterFrom(QDBusConnection::sessionBus());
    m_store.reset();
}

void KeyringUntouchedTest::startProgram()
{
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = m_store->environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    m_program.setProcessEnvironment(environment);
    m_output.clear();
    m_program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork"), {});
    QVERIFY(m_program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), 1, 15000); // the tray icon
}

void KeyringUntouchedTest::takeInCallsOfTheEndedProgram()
{
    // The bus passed on what the program sent before it went before it answers this call; the calls are then
    // waiting in this process's queue.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.kde.kwalletd5")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The recall window and the settings window read the tokens for their model pickers, and the clean-text shortcut
// waits for them before it opens the settings for a back-end.
void KeyringUntouchedTest::withoutAStoredTokenNoWindowAsksTheKeyring()
{
    startProgram();
    // Without a back-end the recall window's model picker opens the settings window too.
    pressKeys(QStringLiteral("super+alt+r"));
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), 3, 15000);
    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_VERIFY2_WITH_TIMEOUT(m_output.contains("SHORTCUT> \\\\ fail"), m_output.constData(), 15000);
    m_program.terminate();
    QVERIFY(m_program.waitForFinished(10000));
    takeInCallsOfTheEndedProgram();
    QCOMPARE(m_wallet.calls(), QStringList());
}

void KeyringUntouchedTest::aTokenStoredInTheKeyringIsReadFromIt_data()
{
    QTest::addColumn<QString>("settingKey");
    QTest::addColumn<QString>("value");
    QTest::newRow("recorded in the settings") << "tokensInKeyring"
                                              << "true";
    // Every start leaves a user id; builds before the record kept their tokens in the keyring without one.
    QTest::newRow("kept by an older build") << "userId"
                                            << "5F0C2D4E-0B6A-4F34-9A43-1C2B3D4E5F60";
}

void KeyringUntouchedTest::aTokenStoredInTheKeyringIsReadFromIt()
{
    QFETCH(QString, settingKey);
    QFETCH(QString, value);
    QSettings(m_store->iniFilePath(), QSettings::IniFormat).setValue(settingKey, value);
    startProgram();
    pressKeys(QStringLiteral("super+alt+r"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wallet.calls().isEmpty(), 15000);
}

QTEST_GUILESS_MAIN(KeyringUntouchedTest)
#include "tst_keyring_untouched.moc"

#include "tests/support/FakeWallet.h"
#include "tests/support/TemporarySettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

using quillwork::testing::FakeWallet;
using quillwork::testing::TemporarySettings;

// The token store against a keyring on a bus of the test's own: the keyring is opened late and asked once, and a
// quit while it has not answered ends cleanly.
class tst_TokenStoreKeyring final : public QObject {
    Q_OBJECT

private:
    struct Run {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString output;
    };

    Run probe(int readAt, int writeAt, int readAgainAt, int quitAt)
    {
        QProcessEnvironment environment = m_settings->environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KEYRING_PROBE), {QString::number(readAt), QString::number(writeAt),
                                                      QString::number(readAgainAt), QString::number(quitAt)});
        Run run;
        // The fake answers on this thread's event loop while the probe runs.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000); }();
        run.exitCode = process.exitCode();
        run.status = process.exitStatus();
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        return run;
    }

    QProcess m_bus;
    QString m_busAddress;
    FakeWallet m_wallet;
    std::unique_ptr<TemporarySettings> m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY(m_bus.canReadLine());
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("keyring"));
        QVERIFY(bus.isConnected());
        QVERIFY(m_wallet.registerOn(bus));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
        m_bus.kill();
        m_bus.waitForFinished();
    }
    void init()
    {
        m_settings = std::make_unique<TemporarySettings>();
        m_wallet.calls.clear();
        m_wallet.refuse = false;
    }
    void cleanup() { m_settings.reset(); }

    // Starting, and reading without a token ever stored, may not open the keyring: a wallet service would ask the
    // user before any token exists. Once one has been stored there, the first read opens it.
    void keyringIsOpenedOnlyOnceItHoldsATokenAtTheFirstRead()
    {
        const Run idle = probe(-1, -1, -1, 1000);
        QCOMPARE(idle.exitCode, 0);
        const Run readingNothing = probe(100, -1, -1, 1000);
        QCOMPARE(readingNothing.exitCode, 0);
        QVERIFY(readingNothing.output.contains(QStringLiteral("read 0")));
        QCOMPARE(m_wallet.calls, QStringList());

        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        const Run reading = probe(100, -1, -1, 1500);
        QVERIFY(!m_wallet.calls.isEmpty());
        // The keyring never answered: the quit abandons its request, and the program ends cleanly.
        QCOMPARE(reading.status, QProcess::NormalExit);
        QCOMPARE(reading.exitCode, 0);
        QVERIFY(reading.output.contains(QStringLiteral("read 0")));
    }

    // A keyring that refuses is asked once in a run, when the first token is entered; tokens then go to the file.
    void refusingKeyringIsNotAskedAgain()
    {
        m_wallet.refuse = true;
        const Run run = probe(100, 600, 900, 1300);
        QCOMPARE(run.exitCode, 0);
        // Each request opens the wallet once (after asking for its name).
        QCOMPARE(m_wallet.calls.count(QStringLiteral("open")), 1);
        QVERIFY(run.output.contains(QStringLiteral("read 14")));
        QFile tokens(m_settings->tokenFilePath());
        QVERIFY(tokens.open(QIODevice::ReadOnly));
        QVERIFY(tokens.readAll().contains("sk-probe-token"));
    }
};

QTEST_GUILESS_MAIN(tst_TokenStoreKeyring)
#include "tst_token_store_keyring.moc"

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
    // The probe program on the test's bus, driven line by line; the fake wallet answers on this thread's event loop
    // while it runs.
    class Probe final {
    public:
        explicit Probe(const tst_TokenStoreKeyring& test)
        {
            QProcessEnvironment environment = test.m_settings->environment();
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), test.m_busAddress);
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
            environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
            m_process.setProcessEnvironment(environment);
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.start(QStringLiteral(KEYRING_PROBE), QStringList());
        }
        ~Probe()
        {
            m_process.kill();
            m_process.waitForFinished();
        }
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;

        void send(const QByteArray& commands) { m_process.write(commands + '\n'); }
        bool hasSaid(const QString& line)
        {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            return m_output.split(QLatin1Char('\n')).contains(line);
        }
        bool hasEnded() const { return m_process.state() == QProcess::NotRunning; }
        bool endedCleanly() const
        {
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        }

    private:
        QProcess m_process;
        QString m_output;
    };

    bool tokenFileHolds(const QByteArray& token) const
    {
        QFile tokens(m_settings->tokenFilePath());
        return tokens.open(QIODevice::ReadOnly) && tokens.readAll().contains(token);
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
        Probe readingNothing(*this);
        QTRY_VERIFY_WITH_TIMEOUT(readingNothing.hasSaid(QStringLiteral("ready")), 30000);
        readingNothing.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(readingNothing.hasEnded(), 30000);
        QVERIFY(readingNothing.endedCleanly());
        QVERIFY(readingNothing.hasSaid(QStringLiteral("read 0")));
        QCOMPARE(m_wallet.calls, QStringList());

        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        Probe reading(*this);
        reading.send("read");
        QTRY_VERIFY_WITH_TIMEOUT(!m_wallet.calls.isEmpty(), 30000);
        // The keyring never answers: the quit abandons its request, and the program ends cleanly.
        reading.send("quit");
        QTRY_VERIFY_WITH_TIMEOUT(reading.hasEnded(), 30000);
        QVERIFY(reading.endedCleanly());
        QVERIFY(reading.hasSaid(QStringLiteral("read 0")));
    }

    // A keyring that refuses is asked once in a run, when the first token is entered; tokens then go to the file.
    void refusingKeyringIsNotAskedAgain()
    {
        m_wallet.refuse = true;
        Probe probe(*this);
        probe.send("read\nwrite");
        QTRY_VERIFY_WITH_TIMEOUT(tokenFileHolds("sk-probe-token"), 30000);
        probe.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasEnded(), 30000);
        QVERIFY(probe.endedCleanly());
        // Each request opens the wallet once (after asking for its name).
        QCOMPARE(m_wallet.calls.count(QStringLiteral("open")), 1);
        QVERIFY(probe.hasSaid(QStringLiteral("read 14")));
    }
};

QTEST_GUILESS_MAIN(tst_TokenStoreKeyring)
#include "tst_token_store_keyring.moc"

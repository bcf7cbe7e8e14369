#include "app/TokenStore.h"
#include "base/BuildSettings.h"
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

// The token store against a keyring on a bus of the test's own: the keyring is opened late and asked once, a quit
// while it has not answered ends cleanly, and what an older build kept there is read.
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
    bool settingsFileHolds(const QByteArray& text) const
    {
        QFile settings(m_settings->iniFilePath());
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(text);
    }
    // What every start of the program leaves in the settings file.
    void startOfTheProgramHasLeftItsMark() const
    {
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("userId"), QStringLiteral("5F0C2D4E-0B6A-4F34-9A43-1C2B3D4E5F60"));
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
        m_wallet.answer = FakeWallet::Answer::never;
        m_wallet.entries.clear();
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

        // Nor at the next start: the first one has recorded that the keyring holds nothing of ours.
        startOfTheProgramHasLeftItsMark();
        Probe readingNothingAgain(*this);
        readingNothingAgain.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(readingNothingAgain.hasEnded(), 30000);
        QVERIFY(readingNothingAgain.hasSaid(QStringLiteral("read 0")));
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
        m_wallet.answer = FakeWallet::Answer::refusal;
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

    // A build from before the settings file recorded the keyring's use kept the token in the keyring and left
    // nothing else but its user id: the token is read from there, and stays out of the files.
    void aTokenAnOlderBuildKeptInTheKeyringIsRead()
    {
        const QString token = QStringLiteral("sk-older-build-token");
        m_wallet.answer = FakeWallet::Answer::fromEntries;
        m_wallet.entries.insert(FakeWallet::entryName(QString::fromLatin1(quillwork::buildSettings::applicationId),
                                                      QStringLiteral("openAIToken")),
                                token);
        startOfTheProgramHasLeftItsMark();
        Probe probe(*this);
        probe.send("settle");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasSaid(QStringLiteral("settled")), 30000);
        probe.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasEnded(), 30000);
        QVERIFY(probe.endedCleanly());
        QVERIFY(probe.hasSaid(QStringLiteral("read %1").arg(token.size())));
        QVERIFY(probe.hasSaid(QStringLiteral("place %1").arg(int(quillwork::TokenStore::Place::Keyring))));
        // The next start reads the keyring because the settings file says so now.
        QVERIFY(settingsFileHolds("tokensInKeyring=true"));
        QVERIFY(!settingsFileHolds(token.toUtf8()));
        QVERIFY(!QFile::exists(m_settings->tokenFilePath()));
    }
};

QTEST_GUILESS_MAIN(tst_TokenStoreKeyring)
#include "tst_token_store_keyring.moc"

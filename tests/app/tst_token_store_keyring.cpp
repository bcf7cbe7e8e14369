#include "app/TokenStore.h"
#include "base/BuildSettings.h"
#include "tests/support/FakeSecretService.h"
#include "tests/support/FakeWallet.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TemporarySettings.h"

#include <QDBusConnection>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <cstdint>

using quillwork::testing::FakeKeyring;
using quillwork::testing::FakeSecretService;
using quillwork::testing::FakeWallet;
using quillwork::testing::PrivateSessionBus;
using quillwork::testing::TemporarySettings;

namespace {

// The two roads QtKeychain takes on Linux: KDE's wallet in a KDE session where the wallet service answers, the
// Secret Service through libsecret elsewhere (and in KDE where the wallet does not answer).
enum class Road : std::uint8_t { kdeWallet, secretService };

} // namespace

Q_DECLARE_METATYPE(Road)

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
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), test.m_bus.address());
            for (const QString& name : {QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("KDE_FULL_SESSION"),
                                        QStringLiteral("DESKTOP_SESSION"), QStringLiteral("SECRET_BACKEND")}) {
                environment.remove(name);
            }
            if (test.m_road == Road::kdeWallet) {
                environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
                environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
            } else {
                environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
            }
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
        bool hasSaid(const QString& line) { return saidCount(line) > 0; }
        qsizetype saidCount(const QString& line)
        {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            return m_output.split(QLatin1Char('\n')).count(line);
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
    // The keyring's entries when it holds `token` as the OpenAI token, as the program keeps it there.
    static QHash<QString, QString> openAITokenEntry(const QString& token)
    {
        return {{FakeKeyring::entryName(QString::fromLatin1(quillwork::buildSettings::applicationId),
                                        QStringLiteral("openAIToken")),
                 token}};
    }
    // What every start of the program leaves in the settings file.
    void startOfTheProgramHasLeftItsMark() const
    {
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("userId"), QStringLiteral("5F0C2D4E-0B6A-4F34-9A43-1C2B3D4E5F60"));
    }

    // The keyring of the road under test, and the one that must not hear from the program.
    FakeKeyring& keyring() { return m_road == Road::kdeWallet ? static_cast<FakeKeyring&>(m_wallet) : m_secretService; }
    FakeKeyring& otherKeyring()
    {
        return m_road == Road::kdeWallet ? static_cast<FakeKeyring&>(m_secretService) : m_wallet;
    }
    static void addRoads()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("KDE wallet") << Road::kdeWallet;
        QTest::newRow("Secret Service") << Road::secretService;
    }

    PrivateSessionBus m_bus;
    // The keyrings answer on a thread of their own, so that the keyring library's short wait for KDE's wallet never
    // depends on what this thread is doing.
    QThread m_keyringThread;
    FakeWallet m_wallet;
    FakeSecretService m_secretService;
    Road m_road = Road::kdeWallet;
    std::unique_ptr<TemporarySettings> m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), qPrintable(m_bus.errorString()));
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("keyring"));
        QVERIFY(bus.isConnected());
        QVERIFY(m_wallet.registerOn(bus));
        QVERIFY(m_secretService.registerOn(bus));
        m_wallet.moveToThread(&m_keyringThread);
        m_secretService.moveToThread(&m_keyringThread);
        m_keyringThread.start();
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
        m_keyringThread.quit();
        m_keyringThread.wait();
    }
    void init()
    {
        QFETCH(Road, road);
        // The keyring library takes the Secret Service road only where it can load libsecret, as it does on most
        // desktops (it comes with browsers, editors and screen readers).
        if (road == Road::secretService && !QLibrary(QStringLiteral("secret-1"), 0).load()) {
            QSKIP("libsecret cannot be loaded here (Debian package libsecret-1-0): the keyring library has no "
                  "Secret Service road");
        }
        m_road = road;
        m_settings = std::make_unique<TemporarySettings>();
        m_wallet.reset(FakeKeyring::Answer::never);
        m_secretService.reset(FakeKeyring::Answer::never);
    }
    void cleanup()
    {
        m_settings.reset();
        // Whatever the keyring of the road answered, the library never took the other road.
        QCOMPARE(otherKeyring().calls(), QStringList());
    }

    void keyringIsOpenedOnlyOnceItHoldsATokenAtTheFirstRead_data() { addRoads(); }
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
        QCOMPARE(keyring().calls(), QStringList());

        // Nor at the next start: the first one has recorded that the keyring holds nothing of ours.
        startOfTheProgramHasLeftItsMark();
        Probe readingNothingAgain(*this);
        readingNothingAgain.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(readingNothingAgain.hasEnded(), 30000);
        QVERIFY(readingNothingAgain.hasSaid(QStringLiteral("read 0")));
        QCOMPARE(keyring().calls(), QStringList());

        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        Probe reading(*this);
        reading.send("read");
        QTRY_VERIFY_WITH_TIMEOUT(!keyring().calls().isEmpty(), 30000);
        // The keyring never answers: the quit abandons its request, and the program ends cleanly.
        reading.send("quit");
        QTRY_VERIFY_WITH_TIMEOUT(reading.hasEnded(), 30000);
        QVERIFY(reading.endedCleanly());
        QVERIFY(reading.hasSaid(QStringLiteral("read 0")));
    }

    void refusingKeyringIsNotAskedAgain_data()
    {
        // The call that asks the user: the wallet asks when it is opened, the Secret Service shows a prompt.
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("askingCall");
        QTest::newRow("KDE wallet") << Road::kdeWallet << QStringLiteral("open");
        QTest::newRow("Secret Service") << Road::secretService << QStringLiteral("Prompt");
    }
    // A keyring that refuses is asked once in a run, when the first token is entered; tokens then go to the file.
    // libsecret (0.20.5) never ends a store whose prompt was dismissed: the store's wait for an answer (30 s) ends it.
    void refusingKeyringIsNotAskedAgain()
    {
        QFETCH(QString, askingCall);
        keyring().reset(FakeKeyring::Answer::refusal);
        Probe probe(*this);
        probe.send("read\nwrite");
        QTRY_VERIFY_WITH_TIMEOUT(tokenFileHolds("sk-probe-token"), 90000);
        probe.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasEnded(), 30000);
        QVERIFY(probe.endedCleanly());
        QCOMPARE(keyring().calls().count(askingCall), 1);
        QVERIFY(probe.hasSaid(QStringLiteral("read 14")));
        QVERIFY(probe.hasSaid(QStringLiteral("place %1").arg(int(quillwork::TokenStore::Place::File))));
    }

    void aTokenAnOlderBuildKeptInTheKeyringIsRead_data() { addRoads(); }
    // A build from before the settings file recorded the keyring's use kept the token in the keyring and left
    // nothing else but its user id: the token is read from there, and stays out of the files.
    void aTokenAnOlderBuildKeptInTheKeyringIsRead()
    {
        const QString token = QStringLiteral("sk-older-build-token");
        keyring().reset(FakeKeyring::Answer::fromEntries, openAITokenEntry(token));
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

    void aTokenTypedWhileTheKeyringIsAwayWinsAtTheNextStart_data() { addRoads(); }
    // The keyring holds a first token, then stops answering (a prompt nobody answers): a second token typed then goes
    // to the file once the store stops waiting (30 s), and is said to be there. At the next start the keyring answers:
    // the second token is the one in use, and moves into the keyring; the first never comes back.
    void aTokenTypedWhileTheKeyringIsAwayWinsAtTheNextStart()
    {
        using Place = quillwork::TokenStore::Place;
        const QString second = QStringLiteral("sk-probe-token");
        const QHash<QString, QString> first = openAITokenEntry(QStringLiteral("sk-first-token-kept-in-the-keyring"));
        keyring().reset(FakeKeyring::Answer::fromEntries, first);
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        {
            Probe typing(*this);
            typing.send("settle");
            QTRY_VERIFY_WITH_TIMEOUT(typing.hasSaid(QStringLiteral("settled")), 30000);
            typing.send("where");
            QTRY_VERIFY_WITH_TIMEOUT(typing.hasSaid(QStringLiteral("where %1").arg(int(Place::Keyring))), 30000);
            keyring().reset(FakeKeyring::Answer::never, first);
            typing.send("write\nwhere");
            QTRY_VERIFY_WITH_TIMEOUT(typing.hasSaid(QStringLiteral("where %1").arg(int(Place::Undecided))), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(tokenFileHolds(second.toUtf8()), 90000);
            typing.send("where\nquit");
            QTRY_VERIFY_WITH_TIMEOUT(typing.hasEnded(), 30000);
            QVERIFY(typing.endedCleanly());
            QVERIFY(typing.hasSaid(QStringLiteral("where %1").arg(int(Place::File))));
        }

        keyring().reset(FakeKeyring::Answer::fromEntries, first);
        Probe starting(*this);
        starting.send("settle");
        QTRY_VERIFY_WITH_TIMEOUT(starting.hasSaid(QStringLiteral("settled")), 30000);
        starting.send("read");
        QTRY_VERIFY_WITH_TIMEOUT(starting.hasSaid(QStringLiteral("read %1").arg(second.size())), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_settings->tokenFilePath()), 30000);
        starting.send("where\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(starting.hasEnded(), 30000);
        QVERIFY(starting.endedCleanly());
        QVERIFY(starting.hasSaid(QStringLiteral("where %1").arg(int(Place::Keyring))));

        // The keyring holds the second token now, and gives it without any file.
        Probe again(*this);
        again.send("settle");
        QTRY_VERIFY_WITH_TIMEOUT(again.hasSaid(QStringLiteral("settled")), 30000);
        again.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(again.hasEnded(), 30000);
        QVERIFY(again.hasSaid(QStringLiteral("read %1").arg(second.size())));
    }

    void aTokenClearedWhileTheKeyringIsAwayStaysClearedAtTheNextStart_data() { addRoads(); }
    // The keyring holds a token, then stops answering: the token cleared then is never deleted there while the store
    // waits (30 s). At the next start the keyring answers: no token is in use, and the keyring's is deleted.
    void aTokenClearedWhileTheKeyringIsAwayStaysClearedAtTheNextStart()
    {
        using Place = quillwork::TokenStore::Place;
        const QString first = QStringLiteral("sk-first-token-kept-in-the-keyring");
        const QHash<QString, QString> entries = openAITokenEntry(first);
        keyring().reset(FakeKeyring::Answer::fromEntries, entries);
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        {
            Probe clearing(*this);
            clearing.send("settle");
            QTRY_VERIFY_WITH_TIMEOUT(clearing.hasSaid(QStringLiteral("settled")), 30000);
            clearing.send("read");
            QTRY_VERIFY_WITH_TIMEOUT(clearing.hasSaid(QStringLiteral("read %1").arg(first.size())), 30000);
            keyring().reset(FakeKeyring::Answer::never, entries);
            clearing.send("clear\nread");
            QTRY_VERIFY_WITH_TIMEOUT(clearing.hasSaid(QStringLiteral("read 0")), 30000);
            // Once the store stops waiting, the file records the clearing.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_settings->tokenFilePath()), 90000);
            clearing.send("quit");
            QTRY_VERIFY_WITH_TIMEOUT(clearing.hasEnded(), 30000);
            QVERIFY(clearing.endedCleanly());
            QVERIFY(clearing.hasSaid(QStringLiteral("place %1").arg(int(Place::File))));
        }
        QVERIFY(!tokenFileHolds(first.toUtf8()));

        keyring().reset(FakeKeyring::Answer::fromEntries, entries);
        {
            Probe starting(*this);
            starting.send("settle");
            QTRY_VERIFY_WITH_TIMEOUT(starting.hasSaid(QStringLiteral("settled")), 30000);
            starting.send("read");
            QTRY_VERIFY_WITH_TIMEOUT(starting.hasSaid(QStringLiteral("read 0")), 30000);
            // Once the keyring has deleted its token, the file has nothing left to say.
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_settings->tokenFilePath()), 30000);
            starting.send("quit");
            QTRY_VERIFY_WITH_TIMEOUT(starting.hasEnded(), 30000);
            QVERIFY(starting.endedCleanly());
        }

        // The keyring read again (as after a build that kept no record): it holds no token of ours now.
        QVERIFY(settingsFileHolds("tokensInKeyring=false"));
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        Probe again(*this);
        again.send("settle");
        QTRY_VERIFY_WITH_TIMEOUT(again.hasSaid(QStringLiteral("settled")), 30000);
        again.send("read\nquit");
        QTRY_VERIFY_WITH_TIMEOUT(again.hasEnded(), 30000);
        QVERIFY(again.hasSaid(QStringLiteral("read 0")));
        QVERIFY(again.hasSaid(QStringLiteral("place %1").arg(int(Place::Keyring))));
    }

    void aKeyringAnswerAfterTheStoreStoppedWaitingIsHarmless_data()
    {
        QTest::addColumn<Road>("road");
        // QtKeychain hands libsecret its request itself, and libsecret calls back into it when the answer comes.
        QTest::newRow("Secret Service") << Road::secretService;
    }
    // The user answers the keyring's unlock prompt after the store stopped waiting (30 s): the program goes on with
    // the tokens of the file, and the late answer is ignored.
    void aKeyringAnswerAfterTheStoreStoppedWaitingIsHarmless()
    {
        m_secretService.reset(FakeKeyring::Answer::fromEntries,
                              {{FakeKeyring::entryName(QString::fromLatin1(quillwork::buildSettings::applicationId),
                                                       QStringLiteral("openAIToken")),
                                QStringLiteral("sk-late-token")}});
        m_secretService.lockUntilTheUserAnswers();
        QSettings(m_settings->iniFilePath(), QSettings::IniFormat).setValue(QStringLiteral("tokensInKeyring"), true);
        Probe probe(*this);
        probe.send("settle");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasSaid(QStringLiteral("settled")), 90000);
        QVERIFY(m_secretService.calls().contains(QStringLiteral("Prompt")));
        m_secretService.userUnlocks();
        QTRY_VERIFY_WITH_TIMEOUT(m_secretService.calls().contains(QStringLiteral("GetSecrets")), 30000);
        // Two commands answered in turn: the answer sent before them has reached the request by then.
        probe.send("read");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasSaid(QStringLiteral("read 0")), 30000);
        probe.send("settle");
        QTRY_COMPARE_WITH_TIMEOUT(probe.saidCount(QStringLiteral("settled")), 2, 30000);
        probe.send("quit");
        QTRY_VERIFY_WITH_TIMEOUT(probe.hasEnded(), 30000);
        QVERIFY(probe.endedCleanly());
        QVERIFY(probe.hasSaid(QStringLiteral("place %1").arg(int(quillwork::TokenStore::Place::File))));
    }
};

QTEST_GUILESS_MAIN(tst_TokenStoreKeyring)
#include "tst_token_store_keyring.moc"

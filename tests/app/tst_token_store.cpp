#include "app/AppSettings.h"
#include "app/TokenStore.h"
#include "tests/support/AnotherUsersFile.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace quillwork;
using quillwork::testing::giveToAnotherUser;
using quillwork::testing::TemporarySettings;

namespace {

const QString openAISecret = QStringLiteral("sk-secret-0123456789");
const QString geminiSecret = QStringLiteral("AIza-secret-9876543210");

QJsonObject fileTokens(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What a path leads to, as far as a read, a change of mode or a replacement would show.
QList<qint64> statusOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {qint64(status.st_ino), qint64(status.st_mode), qint64(status.st_uid), qint64(status.st_size)};
}

} // namespace

class TokenStoreTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tokensFallBackToAFileOnlyTheUserCanRead();
    void tokensNeverReachTheIniNorTheLog();
    void tokensSurviveARestart();
    void clearingATokenRemovesItFromTheFile_data();
    void clearingATokenRemovesItFromTheFile();
    void aWidenedFileIsClosedAgainOnLoad();
    void aCopyLeftByAKilledSaveIsRemovedOnLoad();
    void anythingButAFileOfTheUsersOwnIsLeftAlone_data();
    void anythingButAFileOfTheUsersOwnIsLeftAlone();
    void noKeyringAnsweringFallsBackToTheFile();

private:
    std::unique_ptr<TemporarySettings> m_store;
    QStringList m_log;
};

void TokenStoreTest::init()
{
    m_log.clear();
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    m_store = std::make_unique<TemporarySettings>();
}

void TokenStoreTest::cleanup()
{
    m_store.reset();
    vectorvault::setLogSink({});
}

void TokenStoreTest::tokensFallBackToAFileOnlyTheUserCanRead()
{
    AppSettings settings;
    settings.setOpenAIToken(openAISecret);
    settings.setGoogleGeminiToken(geminiSecret);
    QFile file(m_store->tokenFilePath());
    QVERIFY(file.exists());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(file.fileName()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600u);
    QCOMPARE(fileTokens(file.fileName()).value("openAIToken").toString(), openAISecret);
    QCOMPARE(fileTokens(file.fileName()).value("googleGeminiToken").toString(), geminiSecret);
    QCOMPARE(TokenStore::instance().place(), TokenStore::Place::File);
}

void TokenStoreTest::tokensNeverReachTheIniNorTheLog()
{
    AppSettings settings;
    settings.setModel(Model::gpt4);
    settings.setOpenAIToken(openAISecret);
    settings.setGoogleGeminiToken(geminiSecret);
    QFile ini(m_store->iniFilePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray iniText = ini.readAll();
    QVERIFY(iniText.contains("gpt-4"));
    QVERIFY(!iniText.contains("secret"));
    QVERIFY(!iniText.contains("Token"));
    QVERIFY(!m_log.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
}

void TokenStoreTest::tokensSurviveARestart()
{
    AppSettings().setOpenAIToken(openAISecret);
    TokenStore::instance().load(TokenStore::Keyring::Skip); // what the next start does
    QCOMPARE(AppSettings().openAIToken(), openAISecret);
    QVERIFY(AppSettings().hasKeys());
}

void TokenStoreTest::clearingATokenRemovesItFromTheFile_data()
{
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("the file") << false;
    // As the README says a user may keep it.
    QTest::newRow("a link to a file of the user's own") << true;
}

void TokenStoreTest::clearingATokenRemovesItFromTheFile()
{
    QFETCH(bool, throughALink);
    const QString path = m_store->tokenFilePath();
    const QTemporaryDir elsewhere;
    const QString target = throughALink ? elsewhere.filePath(QStringLiteral("tokens.json")) : path;
    if (throughALink) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(target, path));
    }
    AppSettings settings;
    settings.setOpenAIToken(openAISecret);
    settings.setGoogleGeminiToken(geminiSecret);
    QCOMPARE(fileTokens(target).value("openAIToken").toString(), openAISecret);
    settings.setOpenAIToken(QString());
    QVERIFY(!fileTokens(target).contains("openAIToken"));
    QCOMPARE(fileTokens(target).value("googleGeminiToken").toString(), geminiSecret);
    settings.setGoogleGeminiToken(QString());
    QVERIFY(!settings.hasKeys());
    QCOMPARE(TokenStore::instance().fileError(), QString());
    if (throughALink) {
        QVERIFY(QFileInfo(path).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray left = file.readAll();
        QVERIFY2(!left.contains("secret"), left.constData());
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void TokenStoreTest::aWidenedFileIsClosedAgainOnLoad()
{
    AppSettings().setOpenAIToken(openAISecret);
    QFile file(m_store->tokenFilePath());
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    TokenStore::instance().load(TokenStore::Keyring::Skip);
    QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QCOMPARE(AppSettings().openAIToken(), openAISecret);
}

// The copy would keep the tokens on disk after the user removed them; a file of the user's own stays.
void TokenStoreTest::aCopyLeftByAKilledSaveIsRemovedOnLoad()
{
    AppSettings().setOpenAIToken(openAISecret);
    const QFileInfo tokens(m_store->tokenFilePath());
    const QString leftover =
        tokens.dir().filePath(QStringLiteral(".") + tokens.fileName() + QStringLiteral(".k3Xq9ZbW.partial"));
    const QString usersCopy = tokens.filePath() + QStringLiteral(".backup");
    for (const QString& path : {leftover, usersCopy}) {
        QVERIFY(QFile::copy(tokens.filePath(), path));
    }
    TokenStore::instance().load(TokenStore::Keyring::Skip);
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(usersCopy));
    QCOMPARE(AppSettings().openAIToken(), openAISecret);
}

void TokenStoreTest::anythingButAFileOfTheUsersOwnIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to another user's file") << "another user's file";
    QTest::newRow("a link to a folder") << "folder";
    QTest::newRow("a FIFO") << "FIFO"; // last: read, it would wait for a writer for good
}

// Run as root, a link to another user's file would have that file read, narrowed and replaced; a folder narrowed; a
// FIFO would stop the load. Each is left as it is, the log names it, and a token entered is kept until the end only.
void TokenStoreTest::anythingButAFileOfTheUsersOwnIsLeftAlone()
{
    QFETCH(QString, kind);
    const QString path = m_store->tokenFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QTemporaryDir elsewhere;
    QString target = path;
    if (kind == QLatin1String("FIFO")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        target = kind == QLatin1String("folder") ? elsewhere.path() : elsewhere.filePath(QStringLiteral("tokens.json"));
        if (kind == QLatin1String("another user's file")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"openAIToken":"sk-another-users-token"})");
            file.close();
            if (!giveToAnotherUser(target)) {
                QSKIP("Giving a file to another user needs root.");
            }
        }
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0755), 0);
        QVERIFY(QFile::link(target, path));
    }
    const QList<qint64> before = statusOf(target);

    TokenStore::instance().load(TokenStore::Keyring::Skip);
    QCOMPARE(AppSettings().openAIToken(), QString());
    QVERIFY2(m_log.join(QLatin1Char('\n')).contains(path), qPrintable(m_log.join(QLatin1Char('\n'))));
    AppSettings().setOpenAIToken(openAISecret);
    QCOMPARE(AppSettings().openAIToken(), openAISecret);
    QVERIFY(TokenStore::instance().fileError().contains(path));

    QCOMPARE(statusOf(target), before);
    QCOMPARE(QFileInfo(path).isSymLink(), kind != QLatin1String("FIFO"));
}

void TokenStoreTest::noKeyringAnsweringFallsBackToTheFile()
{
    // A session bus without any keyring on it: QtKeychain is asked for real and answers with an error.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillwork-test-bus");
    TokenStore& store = TokenStore::instance();
    QSignalSpy placeChanged(&store, &TokenStore::placeChanged);
    store.load(TokenStore::Keyring::Ask);
    AppSettings settings;
    settings.setOpenAIToken(openAISecret);
    QCOMPARE(settings.openAIToken(), openAISecret); // readers see it before the keyring has answered
    QTRY_COMPARE_WITH_TIMEOUT(store.place(), TokenStore::Place::File, 30000);
    QTRY_COMPARE(fileTokens(m_store->tokenFilePath()).value("openAIToken").toString(), openAISecret);
    QCOMPARE(settings.openAIToken(), openAISecret); // a late keyring answer does not undo the write
    QVERIFY(m_log.join(QLatin1Char('\n')).contains(QStringLiteral("No keyring answered")));
    QVERIFY(!m_log.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
}

QTEST_GUILESS_MAIN(TokenStoreTest)
#include "tst_token_store.moc"

#include "app/AppSettings.h"
#include "app/TokenStore.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace quillwork;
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

} // namespace

class TokenStoreTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tokensFallBackToAFileOnlyTheUserCanRead();
    void tokensNeverReachTheIniNorTheLog();
    void tokensSurviveARestart();
    void clearingATokenRemovesItFromTheFile();
    void aWidenedFileIsClosedAgainOnLoad();
    void aCopyLeftByAKilledSaveIsRemovedOnLoad();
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

void TokenStoreTest::clearingATokenRemovesItFromTheFile()
{
    AppSettings settings;
    settings.setOpenAIToken(openAISecret);
    settings.setGoogleGeminiToken(geminiSecret);
    settings.setOpenAIToken(QString());
    QVERIFY(!fileTokens(m_store->tokenFilePath()).contains("openAIToken"));
    settings.setGoogleGeminiToken(QString());
    QVERIFY(!QFile::exists(m_store->tokenFilePath()));
    QVERIFY(!settings.hasKeys());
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

#include "app/AppSettings.h"
#include "app/TokenStore.h"
#include "base/SettingsLocation.h"
#include "settings/SecretField.h"
#include "settings/TokensSettingsView.h"
#include "tests/support/AnotherUsersFile.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace quillwork;

namespace {

// A fresh settings store with the object the tab edits.
struct Settings {
    testing::TemporarySettings store;
    AppSettings appSettings;

    // Whether the settings file holds the key, written by anyone.
    bool stored(const QString& key) const { return QSettings(settingsFilePath(), QSettings::IniFormat).contains(key); }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTokensSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksAndWarning_data()
    {
        QTest::addColumn<QString>("openAI");
        QTest::addColumn<QString>("gemini");
        QTest::addColumn<bool>("ollama");
        QTest::addColumn<bool>("openAIEnabled");
        QTest::addColumn<bool>("geminiEnabled");
        QTest::addColumn<bool>("warning");
        QTest::newRow("nothing configured") << ""
                                            << "" << false << false << false << true;
        QTest::newRow("prefix alone counts") << "sk-"
                                             << "" << false << true << false << false;
        QTest::newRow("leading space") << " sk-abc"
                                       << "" << false << false << false << true;
        QTest::newRow("prefix in the wrong case") << "SK-abc"
                                                  << "aIzaSy" << false << false << false << true;
        QTest::newRow("Gemini key") << ""
                                    << "AIzaSyExample" << false << false << true << false;
        QTest::newRow("both keys") << "sk-abc"
                                   << "AIzaSy" << false << true << true << false;
        QTest::newRow("OpenAI key in the Gemini field") << ""
                                                        << "sk-abc" << false << false << false << true;
        QTest::newRow("Gemini key in the OpenAI field") << "AIzaSy"
                                                        << "" << false << false << false << true;
        QTest::newRow("Ollama configured, no tokens") << ""
                                                      << "" << true << false << false << false;
    }

    void marksAndWarning()
    {
        QFETCH(QString, openAI);
        QFETCH(QString, gemini);
        QFETCH(bool, ollama);
        Settings fixture;
        fixture.appSettings.setOpenAIToken(openAI);
        fixture.appSettings.setGoogleGeminiToken(gemini);
        fixture.appSettings.setOllamaEnabled(ollama);
        fixture.appSettings.setOllamaModel(ollama ? QStringLiteral("llama2:latest") : QString());

        TokensSettingsView view(fixture.appSettings);
        QTEST(view.openAIEnabledShown(), "openAIEnabled");
        QTEST(view.geminiEnabledShown(), "geminiEnabled");
        QTEST(view.warningShown(), "warning");
        QCOMPARE(view.openAIField()->text(), openAI);
        QCOMPARE(view.geminiField()->text(), gemini);
    }

    void typingStoresAtOnceAndUpdatesTheMarks()
    {
        Settings fixture;
        TokensSettingsView view(fixture.appSettings);
        view.show();
        QVERIFY(view.warningShown());

        QTest::keyClicks(view.openAIField(), QStringLiteral("sk-live"));
        // Another settings object (another window, the chat service) reads the new token at once.
        AppSettings other;
        QCOMPARE(other.openAIToken(), QStringLiteral("sk-live"));
        QVERIFY(other.hasKeys());
        QVERIFY(view.openAIEnabledShown());
        QVERIFY(!view.warningShown());

        // Emptying the field stores an empty token; the warning comes back.
        view.openAIField()->selectAll();
        QTest::keyClick(view.openAIField(), Qt::Key_Delete);
        QCOMPARE(other.openAIToken(), QString());
        QVERIFY(view.warningShown());
        // Tokens never go into the settings file.
        QVERIFY(!fixture.stored(QStringLiteral("openAIToken")));
    }

    void tokensAreHiddenUntilRevealed()
    {
        Settings fixture;
        TokensSettingsView view(fixture.appSettings);
        QCOMPARE(view.openAIField()->echoMode(), QLineEdit::Password);
        QCOMPARE(view.geminiField()->echoMode(), QLineEdit::Password);
        auto* field = qobject_cast<SecretField*>(view.openAIField()->parentWidget());
        QVERIFY(field);
        field->revealButton()->click();
        QCOMPARE(view.openAIField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(view.geminiField()->echoMode(), QLineEdit::Password);
        field->revealButton()->click();
        QCOMPARE(view.openAIField()->echoMode(), QLineEdit::Password);
    }

    void saysWhereTheTokensAreKept()
    {
        Settings fixture;
        TokensSettingsView view(fixture.appSettings);
        // The test store never asks the keyring: the tokens are in the private file.
        QCOMPARE(TokenStore::instance().place(), TokenStore::Place::File);
        QVERIFY(view.storageText().contains(TokenStore::instance().fallbackFilePath()));
        QVERIFY(view.storageText().contains(QStringLiteral("readable only by you")));
        // Once entered, each token is named with its place.
        QTest::keyClicks(view.openAIField(), QStringLiteral("sk-kept"));
        QVERIFY(view.storageText().contains(TokenStore::instance().fallbackFilePath()));
        QVERIFY2(view.storageText().contains(QStringLiteral("the OpenAI token")), qPrintable(view.storageText()));
        QVERIFY(!view.storageText().contains(QStringLiteral("keyring:")));
    }

    void aTokenFileThatCannotBeUsedIsNeverCalledTheirPlace_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a link to another user's file") << false;
        QTest::newRow("a FIFO") << true;
    }
    // The tab never says a token is kept in a file it could not be saved in: the error line says why instead.
    void aTokenFileThatCannotBeUsedIsNeverCalledTheirPlace()
    {
        QFETCH(bool, fifo);
        Settings fixture;
        const QString path = TokenStore::instance().fallbackFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QTemporaryDir elsewhere;
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            const QString target = elsewhere.filePath(QStringLiteral("tokens.json"));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (!testing::giveToAnotherUser(target))
                QSKIP("Giving a file to another user needs root.");
            QVERIFY(QFile::link(target, path));
        }
        TokenStore::instance().load(TokenStore::Keyring::Skip);
        TokensSettingsView view(fixture.appSettings);
        view.show();
        QTest::keyClicks(view.openAIField(), QStringLiteral("sk-kept"));
        QVERIFY2(view.fileErrorText().contains(path), qPrintable(view.fileErrorText()));
        QVERIFY2(!view.storageText().contains(path), qPrintable(view.storageText()));
        // Cleared, the token is nowhere; the file is still unusable, so no token entered now is said to go there.
        view.openAIField()->selectAll();
        QTest::keyClick(view.openAIField(), Qt::Key_Delete);
        QVERIFY2(!view.storageText().contains(path), qPrintable(view.storageText()));
    }

    // Where no keyring answers, a token typed onto a full disk leaves the token file as it was, and the tab says
    // why the token was not saved in the system's words.
    void aTokenThatCannotBeSavedSaysWhy()
    {
        Settings fixture;
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.folder()));
        TokenStore::instance().load(TokenStore::Keyring::Skip);
        const QString tokenFile = TokenStore::instance().fallbackFilePath();
        QVERIFY(tokenFile.startsWith(disk.folder()));
        TokensSettingsView view(fixture.appSettings);
        view.show();
        QTest::keyClicks(view.openAIField(), QStringLiteral("sk-kept"));
        const QByteArray before = readFile(tokenFile);
        QVERIFY(before.contains("sk-kept"));
        QCOMPARE(view.fileErrorText(), QString());

        QVERIFY(disk.fill(0));
        // Each key typed is a save of its own.
        for (const QChar key : QStringLiteral("AIza")) {
            QTest::keyClick(view.geminiField(), key.toLatin1());
            QCOMPARE(readFile(tokenFile), before);
        }
        QVERIFY2(
            view.fileErrorText().contains(
                QStringLiteral("Failed to write %1: %2").arg(tokenFile, QString::fromLocal8Bit(std::strerror(ENOSPC)))),
            qPrintable(view.fileErrorText()));
        QCOMPARE(QDir(QFileInfo(tokenFile).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral("tokens.json")),
                 QStringList{QStringLiteral("tokens.json")});
    }
};

QTEST_MAIN(TestTokensSettingsView)
#include "tst_tokens_settings_view.moc"

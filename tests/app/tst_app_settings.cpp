#include "app/AppSettings.h"
#include "app/SettingsTable.h"
#include "tests/support/FilePermissionsHonoured.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace quillwork;
using quillwork::testing::TemporarySettings;

namespace {

QStringList storedKeys(const TemporarySettings& store)
{
    return QSettings(store.iniFilePath(), QSettings::IniFormat).allKeys();
}

QStringList questions(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i) {
        list.append(QStringLiteral("question %1").arg(i));
    }
    return list;
}

// The permission bits of what a path leads to.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class AppSettingsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_store = std::make_unique<TemporarySettings>(); }
    void cleanup() { m_store.reset(); }

    void freshStoreReadsDefaultsAndWritesNothing();
    void writesAreStoredUnderTheKeyNames();
    void unknownRawValuesReadTheDefault_data();
    void unknownRawValuesReadTheDefault();
    void optionalSettingsRemoveTheirKey();
    void theTableListsEveryKeyInOrder();
    void changedNamesTheKeyThatChanged();
    void aWriteOfTheSameValueWritesAndAnnouncesNothing_data();
    void aWriteOfTheSameValueWritesAndAnnouncesNothing();
    void instancesSeeEachOthersWritesAtOnce();
    void hasKeys_data();
    void hasKeys();
    void availability_data();
    void availability();
    void availableAudioModels();
    void menuPromptModel_data();
    void menuPromptModel();
    void qaRecentRoundTrip();
    void qaRecentKeepsTheNewestFifteenPastTwenty();
    void qaRecentIgnoresAKnownQuestion();
    void qaRecentRecoversFromBrokenJson_data();
    void qaRecentRecoversFromBrokenJson();
    void theFileIsReadableByItsUserAlone_data();
    void theFileIsReadableByItsUserAlone();
    void aLinkToAnythingButAFileIsLeftAsItIs();
    void aWriteThatCannotBeStoredIsLogged_data();
    void aWriteThatCannotBeStoredIsLogged();

private:
    std::unique_ptr<TemporarySettings> m_store;
};

void AppSettingsTest::freshStoreReadsDefaultsAndWritesNothing()
{
    const AppSettings settings;
    QVERIFY(settings.playSounds());
    QVERIFY(settings.showNotifications());
    QVERIFY(settings.submitAndClose());
    QCOMPARE(settings.openAIToken(), QString());
    QCOMPARE(settings.googleGeminiToken(), QString());
    QVERIFY(!settings.ollamaEnabled());
    QCOMPARE(settings.ollamaURL(), QStringLiteral("http://localhost:11434"));
    QCOMPARE(settings.ollamaModel(), QString());
    QCOMPARE(settings.userId(), QString());
    QCOMPARE(settings.model(), Model::gpt35Turbo);
    QCOMPARE(settings.embeddingModel(), EmbeddingsModel::native);
    QCOMPARE(settings.audioModel(), AudioModel::apple);
    QCOMPARE(settings.visionModel(), VisionModel::apple);
    QCOMPARE(settings.temperature(), Temperature::mediumHigh);
    QCOMPARE(settings.customPrompt().size(), 149);
    QVERIFY(settings.customPrompt().startsWith(QStringLiteral("Translate the following text into Emoji")));
    QVERIFY(settings.customPrompt().endsWith(QLatin1Char(' ')));
    QVERIFY(!settings.lastUsedMenuPrompt());
    QVERIFY(!settings.lastUsedMenuPromptName());
    QVERIFY(!settings.lastUsedMenuPromptCreativity());
    QVERIFY(!settings.lastUsedPrompt());
    QVERIFY(!settings.lastUsedPromptName());
    QCOMPARE(settings.qaRecent(), QStringList());
    QCOMPARE(settings.casualSample().size(), 405);
    QVERIFY(settings.casualSample().startsWith(QStringLiteral(
        "Hey, hope you're doing well! I wanted to share my recent experience with the new Quillwork app.")));
    QCOMPARE(settings.casualSample().count(QStringLiteral("Quillwork")), 1);
    QCOMPARE(settings.professionalSample().size(), 576);
    QVERIFY(settings.professionalSample().startsWith(
        QStringLiteral("I am pleased to provide my feedback on the Quillwork application,")));
    QCOMPARE(settings.professionalSample().count(QStringLiteral("Quillwork")), 3);
    QVERIFY(!settings.hasKeys());
    QCOMPARE(storedKeys(*m_store), QStringList());
}

void AppSettingsTest::writesAreStoredUnderTheKeyNames()
{
    AppSettings settings;
    settings.setPlaySounds(false);
    settings.setShowNotifications(false);
    settings.setSubmitAndClose(false);
    settings.setOllamaEnabled(true);
    settings.setOllamaURL(QStringLiteral("http://10.0.0.2:11434"));
    settings.setOllamaModel(QStringLiteral("llama3"));
    settings.setUserId(QStringLiteral("ABC"));
    settings.setModel(Model::geminiPro);
    settings.setEmbeddingModel(EmbeddingsModel::openAISmall);
    settings.setAudioModel(AudioModel::openAIWhisper);
    settings.setVisionModel(VisionModel::apple); // its default, so nothing is written
    settings.setTemperature(Temperature::low);
    settings.setCustomPrompt(QStringLiteral("Shout: "));
    settings.setLastUsedMenuPrompt(QStringLiteral("Fix: "));
    settings.setLastUsedMenuPromptName(QStringLiteral("Fix"));
    settings.setLastUsedMenuPromptCreativity(false);
    settings.setLastUsedPrompt(QStringLiteral("Summarize: "));
    settings.setLastUsedPromptName(QStringLiteral("Summary"));
    settings.setQaRecent({QStringLiteral("a"), QStringLiteral("b")});
    settings.setCasualSample(QStringLiteral("yo"));
    settings.setProfessionalSample(QStringLiteral("Dear Sir"));

    const QSettings ini(m_store->iniFilePath(), QSettings::IniFormat);
    QCOMPARE(ini.allKeys().size(), 20);
    QVERIFY(!ini.contains("visionModel"));
    QCOMPARE(ini.value("playSounds").toBool(), false);
    QCOMPARE(ini.value("ollamaURL").toString(), QStringLiteral("http://10.0.0.2:11434"));
    QCOMPARE(ini.value("model").toString(), QStringLiteral("models/gemini-1.0-pro"));
    QCOMPARE(ini.value("embeddingModel").toString(), QStringLiteral("text-embedding-3-small"));
    QCOMPARE(ini.value("audioModel").toString(), QStringLiteral("whisper-1"));
    QCOMPARE(ini.value("temperature").toString(), QStringLiteral("0.1"));
    QCOMPARE(ini.value("qaRecent").toString(), QStringLiteral("[\"a\",\"b\"]"));
    QCOMPARE(ini.value("lastUsedMenuPromptCreativity").toBool(), false);

    const AppSettings reread;
    QVERIFY(!reread.playSounds());
    QCOMPARE(reread.model(), Model::geminiPro);
    QCOMPARE(reread.temperature(), Temperature::low);
    QCOMPARE(reread.lastUsedMenuPromptCreativity(), std::optional(false));
    QCOMPARE(reread.lastUsedPromptName(), std::optional(QStringLiteral("Summary")));
    QCOMPARE(reread.professionalSample(), QStringLiteral("Dear Sir"));
}

void AppSettingsTest::unknownRawValuesReadTheDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    QTest::newRow("model, capitals") << "model"
                                     << "GPT-4";
    QTest::newRow("model, retired") << "model"
                                    << "text-davinci-003";
    QTest::newRow("embeddings, empty") << "embeddingModel"
                                       << "";
    QTest::newRow("audio, unknown") << "audioModel"
                                    << "whisper-2";
    QTest::newRow("vision, unknown") << "visionModel"
                                     << "gpt-4-vision";
    QTest::newRow("temperature, two digits") << "temperature"
                                             << "0.70";
}

void AppSettingsTest::unknownRawValuesReadTheDefault()
{
    QFETCH(QString, key);
    QFETCH(QString, raw);
    {
        QSettings ini(m_store->iniFilePath(), QSettings::IniFormat);
        ini.setValue(key, raw);
    }
    const AppSettings settings;
    QCOMPARE(settings.model(), Model::gpt35Turbo);
    QCOMPARE(settings.embeddingModel(), EmbeddingsModel::native);
    QCOMPARE(settings.audioModel(), AudioModel::apple);
    QCOMPARE(settings.visionModel(), VisionModel::apple);
    QCOMPARE(settings.temperature(), Temperature::mediumHigh);
}

void AppSettingsTest::optionalSettingsRemoveTheirKey()
{
    AppSettings settings;
    settings.setLastUsedMenuPrompt(QStringLiteral("Fix: "));
    settings.setLastUsedMenuPromptCreativity(true);
    QCOMPARE(storedKeys(*m_store).size(), 2);
    settings.setLastUsedMenuPrompt(std::nullopt);
    settings.setLastUsedMenuPromptCreativity(std::nullopt);
    QCOMPARE(storedKeys(*m_store), QStringList());
    QVERIFY(!settings.lastUsedMenuPrompt());
    // An empty text is a value, not an absence.
    settings.setLastUsedPrompt(QString());
    QCOMPARE(settings.lastUsedPrompt(), std::optional(QString()));
}

void AppSettingsTest::theTableListsEveryKeyInOrder()
{
    const QStringList names{"playSounds",
                            "showNotifications",
                            "submitAndClose",
                            "openAIToken",
                            "googleGeminiToken",
                            "ollamaEnabled",
                            "ollamaURL",
                            "ollamaModel",
                            "userId",
                            "model",
                            "embeddingModel",
                            "audioModel",
                            "visionModel",
                            "temperature",
                            "customPrompt",
                            "lastUsedMenuPrompt",
                            "lastUsedMenuPromptName",
                            "lastUsedMenuPromptCreativity",
                            "lastUsedPrompt",
                            "lastUsedPromptName",
                            "qaRecent",
                            "casualSample",
                            "professionalSample"};
    QCOMPARE(persistedSettingCount, names.size());
    for (int i = 0; i < persistedSettingCount; ++i) {
        const auto key = static_cast<SettingKey>(i);
        QCOMPARE(settingDefinition(key).key, key);
        QCOMPARE(settingDefinition(key).name, names.at(i));
    }
}

void AppSettingsTest::changedNamesTheKeyThatChanged()
{
    AppSettings settings;
    const AppSettings other;
    QSignalSpy changed(&settings, &AppSettings::changed);
    QSignalSpy otherChanged(&other, &AppSettings::changed);
    settings.setPlaySounds(false);
    settings.setOpenAIToken(QStringLiteral("sk-1"));
    settings.setLastUsedMenuPromptCreativity(true);
    settings.setLastUsedMenuPromptCreativity(std::nullopt);
    settings.setQaRecent({QStringLiteral("why?")});
    settings.setTemperature(Temperature::low);
    const QList<SettingKey> expected{SettingKey::playSounds,
                                     SettingKey::openAIToken,
                                     SettingKey::lastUsedMenuPromptCreativity,
                                     SettingKey::lastUsedMenuPromptCreativity,
                                     SettingKey::qaRecent,
                                     SettingKey::temperature};
    QCOMPARE(changed.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(changed.at(i).at(0).value<SettingKey>(), expected.at(i));
    }
    QCOMPARE(otherChanged.size(), 0); // an instance announces its own writes
}

void AppSettingsTest::aWriteOfTheSameValueWritesAndAnnouncesNothing_data()
{
    // What another build may have written, which reads as the value written again: an unchanged value leaves
    // the stored text as it was.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Bool") << "showNotifications"
                          << "0";
    QTest::newRow("list") << "qaRecent"
                          << "[ \"a\", \"b\" ]";
    QTest::newRow("enumeration") << "model"
                                 << "gpt-4";
    QTest::newRow("optional") << "lastUsedMenuPromptCreativity"
                              << "1";
    QTest::newRow("absent: the default") << "playSounds" << QString();
}

void AppSettingsTest::aWriteOfTheSameValueWritesAndAnnouncesNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    if (!stored.isNull()) {
        QSettings(m_store->iniFilePath(), QSettings::IniFormat).setValue(key, stored);
    }
    AppSettings settings;
    QSignalSpy changed(&settings, &AppSettings::changed);
    settings.setShowNotifications(false);
    settings.setQaRecent({QStringLiteral("a"), QStringLiteral("b")});
    settings.setModel(Model::gpt4);
    settings.setLastUsedMenuPromptCreativity(true);
    settings.setPlaySounds(true);
    settings.setOpenAIToken(QString());
    // Every write but the one of the stored value and the two of a default.
    QCOMPARE(changed.size(), stored.isNull() ? 4 : 3);
    QCOMPARE(QSettings(m_store->iniFilePath(), QSettings::IniFormat).value(key).toString(), stored);
    QVERIFY(!QSettings(m_store->iniFilePath(), QSettings::IniFormat).contains("playSounds"));
}

void AppSettingsTest::instancesSeeEachOthersWritesAtOnce()
{
    AppSettings writer;
    const AppSettings reader;
    const auto otherThread = std::make_unique<AppSettings>();
    QCOMPARE(reader.model(), Model::gpt35Turbo);
    writer.setModel(Model::ollama);
    writer.setOpenAIToken(QStringLiteral("sk-123"));
    writer.addQARecent(QStringLiteral("why?"));
    QCOMPARE(reader.model(), Model::ollama);
    QCOMPARE(reader.openAIToken(), QStringLiteral("sk-123"));
    QCOMPARE(reader.qaRecent(), QStringList{QStringLiteral("why?")});

    // The chat service and the memory controller read from worker threads.
    QThread* worker = QThread::create([&] { QCOMPARE(otherThread->model(), Model::ollama); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
}

void AppSettingsTest::hasKeys_data()
{
    QTest::addColumn<QString>("openAI");
    QTest::addColumn<QString>("gemini");
    QTest::addColumn<bool>("ollamaOn");
    QTest::addColumn<QString>("ollamaURL");
    QTest::addColumn<QString>("ollamaModel");
    QTest::addColumn<bool>("expected");
    const QString url = QStringLiteral("http://localhost:11434");
    QTest::newRow("nothing") << ""
                             << "" << false << url << "" << false;
    QTest::newRow("openai full key") << "sk-abcdef"
                                     << "" << false << url << "" << true;
    QTest::newRow("openai prefix only") << "sk-"
                                        << "" << false << url << "" << true;
    QTest::newRow("openai prefix in capitals") << "SK-abc"
                                               << "" << false << url << "" << false;
    QTest::newRow("openai leading blank") << " sk-abc"
                                          << "" << false << url << "" << false;
    QTest::newRow("gemini key") << ""
                                << "AIzaSy" << false << url << "" << true;
    QTest::newRow("gemini lower case") << ""
                                       << "aizasy" << false << url << "" << false;
    QTest::newRow("ollama on with model") << ""
                                          << "" << true << url << "llama3" << true;
    QTest::newRow("ollama on, empty model") << ""
                                            << "" << true << url << "" << false;
    QTest::newRow("ollama on, empty address") << ""
                                              << "" << true << ""
                                              << "llama3" << false;
    QTest::newRow("ollama off with model") << ""
                                           << "" << false << url << "llama3" << false;
    QTest::newRow("ollama on, no model, openai key") << "sk-x"
                                                     << "" << true << url << "" << true;
}

void AppSettingsTest::hasKeys()
{
    QFETCH(QString, openAI);
    QFETCH(QString, gemini);
    QFETCH(bool, ollamaOn);
    QFETCH(QString, ollamaURL);
    QFETCH(QString, ollamaModel);
    AppSettings settings;
    settings.setOpenAIToken(openAI);
    settings.setGoogleGeminiToken(gemini);
    settings.setOllamaEnabled(ollamaOn);
    settings.setOllamaURL(ollamaURL);
    settings.setOllamaModel(ollamaModel);
    settings.setModel(Model::gpt35Turbo); // the chosen model does not matter
    QTEST(settings.hasKeys(), "expected");
    QVERIFY(settings.hasCredentials(Provider::apple));
}

void AppSettingsTest::availability_data()
{
    QTest::addColumn<QString>("openAI");
    QTest::addColumn<QString>("gemini");
    QTest::addColumn<bool>("ollama");
    QTest::addColumn<QList<Model>>("models");
    QTest::addColumn<QList<EmbeddingsModel>>("memoryModels");
    QTest::newRow("nothing") << ""
                             << "" << false << QList<Model>{} << QList<EmbeddingsModel>{EmbeddingsModel::native};
    QTest::newRow("openai") << "sk-1"
                            << "" << false
                            << QList<Model>{Model::gpt4, Model::gpt432k, Model::gpt4Turbo, Model::gpt35Turbo}
                            << QList<EmbeddingsModel>{EmbeddingsModel::openAILarge, EmbeddingsModel::openAISmall,
                                                      EmbeddingsModel::native};
    QTest::newRow("gemini") << ""
                            << "AI1" << false << QList<Model>{Model::geminiPro}
                            << QList<EmbeddingsModel>{EmbeddingsModel::native};
    QTest::newRow("ollama") << ""
                            << "" << true << QList<Model>{Model::ollama}
                            << QList<EmbeddingsModel>{EmbeddingsModel::ollama, EmbeddingsModel::native};
}

void AppSettingsTest::availability()
{
    QFETCH(QString, openAI);
    QFETCH(QString, gemini);
    QFETCH(bool, ollama);
    AppSettings settings;
    settings.setOpenAIToken(openAI);
    settings.setGoogleGeminiToken(gemini);
    settings.setOllamaEnabled(ollama);
    settings.setOllamaModel(QStringLiteral("llama3"));
    QList<Model> models;
    for (const Model model : allCases<Model>()) {
        if (settings.isAvailable(model)) {
            models.append(model);
        }
    }
    QList<EmbeddingsModel> memoryModels;
    for (const EmbeddingsModel model : allCases<EmbeddingsModel>()) {
        if (settings.isAvailable(model)) {
            memoryModels.append(model);
        }
    }
    QTEST(models, "models");
    QTEST(memoryModels, "memoryModels");
    QCOMPARE(settings.availableVisionModels(), QList{VisionModel::apple});
    QVERIFY(settings.isAvailable(VisionModel::apple));
}

void AppSettingsTest::availableAudioModels()
{
    AppSettings settings;
    const QList<AudioModel> both{AudioModel::openAIWhisper, AudioModel::apple};
    QCOMPARE(settings.availableAudioModels(both), QList{AudioModel::apple});
    settings.setGoogleGeminiToken(QStringLiteral("AIza"));
    QCOMPARE(settings.availableAudioModels(both), QList{AudioModel::apple});
    settings.setOpenAIToken(QStringLiteral("sk-1"));
    QCOMPARE(settings.availableAudioModels(both), both);
    QCOMPARE(settings.availableAudioModels({AudioModel::apple, AudioModel::openAIWhisper}),
             (QList{AudioModel::apple, AudioModel::openAIWhisper}));
}

void AppSettingsTest::menuPromptModel_data()
{
    QTest::addColumn<Model>("stored");
    QTest::addColumn<Model>("expected");
    QTest::newRow("gpt-4") << Model::gpt4 << Model::gpt35Turbo;
    QTest::newRow("gpt-4-turbo-preview") << Model::gpt4Turbo << Model::gpt35Turbo;
    QTest::newRow("gpt-4-32k") << Model::gpt432k << Model::gpt432k;
    QTest::newRow("gpt-3.5-turbo") << Model::gpt35Turbo << Model::gpt35Turbo;
    QTest::newRow("gemini") << Model::geminiPro << Model::geminiPro;
    QTest::newRow("ollama") << Model::ollama << Model::ollama;
}

void AppSettingsTest::menuPromptModel()
{
    QFETCH(Model, stored);
    AppSettings settings;
    settings.setModel(stored);
    QTEST(settings.menuPromptModel(), "expected");
}

void AppSettingsTest::qaRecentRoundTrip()
{
    AppSettings settings;
    const QStringList tricky{QStringLiteral("quote \" and backslash \\"), QStringLiteral("ünïcødé 🙂"),
                             QStringLiteral("line\nbreak"), QString()};
    settings.setQaRecent(tricky);
    QCOMPARE(settings.qaRecent(), tricky);
    settings.setQaRecent({});
    QCOMPARE(QSettings(m_store->iniFilePath(), QSettings::IniFormat).value("qaRecent").toString(),
             QStringLiteral("[]"));
}

void AppSettingsTest::qaRecentKeepsTheNewestFifteenPastTwenty()
{
    AppSettings settings;
    const QStringList twentyOne = questions(21);
    for (int i = 0; i < 20; ++i) {
        settings.addQARecent(twentyOne.at(i));
    }
    QCOMPARE(settings.qaRecent(), twentyOne.first(20));
    settings.addQARecent(twentyOne.last());
    QCOMPARE(settings.qaRecent(), twentyOne.mid(6));
    QCOMPARE(settings.qaRecent().last(), QStringLiteral("question 21"));
}

void AppSettingsTest::qaRecentIgnoresAKnownQuestion()
{
    AppSettings settings;
    settings.setQaRecent({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    settings.addQARecent(QStringLiteral("a"));
    QCOMPARE(settings.qaRecent(), (QStringList{"a", "b", "c"}));
    settings.addQARecent(QStringLiteral("A"));
    QCOMPARE(settings.qaRecent(), (QStringList{"a", "b", "c", "A"}));
}

void AppSettingsTest::qaRecentRecoversFromBrokenJson_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not json") << "what?";
    QTest::newRow("object") << "{\"a\":1}";
    QTest::newRow("numbers") << "[1,2]";
    QTest::newRow("mixed") << "[\"a\",2]";
    QTest::newRow("truncated") << "[\"a\",\"b\"";
}

void AppSettingsTest::qaRecentRecoversFromBrokenJson()
{
    QFETCH(QString, stored);
    QSettings(m_store->iniFilePath(), QSettings::IniFormat).setValue("qaRecent", stored);
    AppSettings settings;
    QCOMPARE(settings.qaRecent(), QStringList());
    settings.addQARecent(QStringLiteral("first"));
    QCOMPARE(QSettings(m_store->iniFilePath(), QSettings::IniFormat).value("qaRecent").toString(),
             QStringLiteral("[\"first\"]"));
}

void AppSettingsTest::theFileIsReadableByItsUserAlone_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("linked");
    QTest::newRow("no file yet") << false << false;
    QTest::newRow("a file readable by all") << true << false;
    // Kept with the user's other configuration files: QSettings writes through the link.
    QTest::newRow("a link to a file readable by all") << true << true;
}

void AppSettingsTest::theFileIsReadableByItsUserAlone()
{
    QFETCH(bool, existing);
    QFETCH(bool, linked);
    const QString path = m_store->iniFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QTemporaryDir elsewhere;
    const QString file = linked ? elsewhere.filePath(QStringLiteral("quillwork.ini")) : path;
    if (existing) {
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("[General]\nplaySounds=false\n");
        older.close();
        QVERIFY(older.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther));
    }
    if (linked)
        QVERIFY(QFile::link(file, path));

    AppSettings settings;
    QCOMPARE(modeOf(file), mode_t(0600));
    settings.setOllamaURL(QStringLiteral("http://quill:hunter2@127.0.0.1:11434"));
    QCOMPARE(modeOf(file), mode_t(0600));
    QCOMPARE(QFileInfo(path).isSymLink(), linked);
    QCOMPARE(settings.playSounds(), !existing);
    QCOMPARE(AppSettings().ollamaURL(), QStringLiteral("http://quill:hunter2@127.0.0.1:11434"));
}

// Only a regular file is narrowed: run as root, a link to a device would otherwise change the whole system's. A
// folder stands in for the device here.
void AppSettingsTest::aLinkToAnythingButAFileIsLeftAsItIs()
{
    const QString path = m_store->iniFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QTemporaryDir elsewhere;
    QVERIFY(QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
    QVERIFY(QFile::link(elsewhere.path(), path));
    const AppSettings settings;
    QCOMPARE(modeOf(elsewhere.path()), mode_t(0705));
}

void AppSettingsTest::aWriteThatCannotBeStoredIsLogged_data()
{
    QTest::addColumn<bool>("pathIsAFolder");
    QTest::newRow("the settings path a folder") << true;
    QTest::newRow("a settings folder the user cannot write") << false;
}

// A change that cannot be written reads back until the program ends and is lost then: the log says so.
void AppSettingsTest::aWriteThatCannotBeStoredIsLogged()
{
    QFETCH(bool, pathIsAFolder);
    QStringList log;
    vectorvault::setLogSink([&log](const QString& line) { log.append(line); });
    const auto restoreSink = qScopeGuard([] { vectorvault::setLogSink({}); });
    const QString path = m_store->iniFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(pathIsAFolder ? path : folder));
    if (!pathIsAFolder)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    AppSettings().setPlaySounds(false);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QStringList failed = log.filter(QStringLiteral("could not be written"));
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().contains(path) && failed.first().contains(QStringLiteral("playSounds")),
             qPrintable(failed.first()));
}

QUILLWORK_TEST_MAIN_HONOURING_FILE_PERMISSIONS(AppSettingsTest)
#include "tst_app_settings.moc"

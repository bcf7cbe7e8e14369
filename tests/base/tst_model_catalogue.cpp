#include "base/AudioModel.h"
#include "base/EmbeddingsModel.h"
#include "base/Model.h"
#include "base/Temperature.h"
#include "base/VisionModel.h"

#include <QTest>

using namespace quillwork;

class ModelCatalogueTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValuesRoundTrip();
    void decodingIsExact_data();
    void decodingIsExact();
    void sameRawValueDecodesPerEnumeration();
    void casesKeepDeclarationOrder();
    void recordsCarryTheCatalogueFigures_data();
    void recordsCarryTheCatalogueFigures();
    void onDeviceEnginesHaveLinuxNames();
    void everyMemoryAudioAndVisionListHasAnOnDeviceCase();
};

template <typename Enum> static void checkRoundTrip()
{
    QSet<QString> seen;
    for (const Enum value : allCases<Enum>()) {
        QVERIFY(!seen.contains(rawValue(value)));
        seen.insert(rawValue(value));
        QCOMPARE(fromRawValue<Enum>(rawValue(value)), std::optional<Enum>(value));
    }
}

void ModelCatalogueTest::rawValuesRoundTrip()
{
    checkRoundTrip<Model>();
    checkRoundTrip<EmbeddingsModel>();
    checkRoundTrip<AudioModel>();
    checkRoundTrip<VisionModel>();
    checkRoundTrip<Temperature>();
    checkRoundTrip<Provider>();
    QCOMPARE(rawValue(Model::geminiPro), QStringLiteral("models/gemini-1.0-pro"));
    QCOMPARE(rawValue(AudioModel::openAIWhisper), QStringLiteral("whisper-1"));
}

void ModelCatalogueTest::decodingIsExact_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("exact") << "gpt-4-turbo-preview" << true;
    QTest::newRow("capitals") << "GPT-4-TURBO-PREVIEW" << false;
    QTest::newRow("trailing blank") << "gpt-4-turbo-preview " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("prefix") << "gpt-4-turbo" << false;
}

void ModelCatalogueTest::decodingIsExact()
{
    QFETCH(QString, raw);
    QFETCH(bool, decodes);
    QCOMPARE(fromRawValue<Model>(raw).has_value(), decodes);
    if (decodes) {
        QCOMPARE(*fromRawValue<Model>(raw), Model::gpt4Turbo);
    }
    QVERIFY(!fromRawValue<Temperature>(QStringLiteral("0.70")));
    QCOMPARE(fromRawValue<Temperature>(QStringLiteral("0.7")), std::optional(Temperature::mediumHigh));
}

void ModelCatalogueTest::sameRawValueDecodesPerEnumeration()
{
    QCOMPARE(fromRawValue<Model>(u"ollama"), std::optional(Model::ollama));
    QCOMPARE(fromRawValue<EmbeddingsModel>(u"ollama"), std::optional(EmbeddingsModel::ollama));
    QCOMPARE(fromRawValue<Provider>(u"ollama"), std::optional(Provider::ollama));
}

void ModelCatalogueTest::casesKeepDeclarationOrder()
{
    const QList<Model> models = allCases<Model>();
    QCOMPARE(models.size(), 6);
    QCOMPARE(models.first(), Model::gpt4);
    QCOMPARE(models.last(), Model::ollama);
    QCOMPARE(allCases<Temperature>(), (QList{Temperature::highest, Temperature::high, Temperature::mediumHigh,
                                             Temperature::medium, Temperature::low}));
    QStringList temperatures;
    for (const Temperature t : allCases<Temperature>()) {
        temperatures.append(rawValue(t));
    }
    QCOMPARE(temperatures, (QStringList{"2.0", "1.0", "0.7", "0.3", "0.1"}));
    QCOMPARE(allCases<AudioModel>(), (QList{AudioModel::openAIWhisper, AudioModel::apple}));
    QCOMPARE(allCases<Provider>().size(), 4);
}

void ModelCatalogueTest::recordsCarryTheCatalogueFigures_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Provider>("provider");
    QTest::addColumn<float>("inputPrice");
    QTest::addColumn<float>("outputPrice");
    QTest::addColumn<qint64>("contextTokens");
    QTest::newRow("gpt4") << Model::gpt4 << "OpenAI GPT-4" << Provider::openai << 0.03f << 0.06f << qint64(8192);
    QTest::newRow("gpt432k") << Model::gpt432k << "OpenAI GPT-4 (32k)" << Provider::openai << 0.06f << 0.12f
                             << qint64(32768);
    QTest::newRow("gpt4Turbo") << Model::gpt4Turbo << "OpenAI GPT-4 Turbo (best)" << Provider::openai << 0.01f << 0.03f
                               << qint64(128000);
    QTest::newRow("gpt35Turbo") << Model::gpt35Turbo << "OpenAI GPT-3.5 Turbo (default)" << Provider::openai << 0.0005f
                                << 0.0015f << qint64(16385);
    QTest::newRow("geminiPro") << Model::geminiPro << "Google Gemini 1.0 Pro" << Provider::google << 0.000125f
                               << 0.000375f << qint64(32760);
    QTest::newRow("ollama") << Model::ollama << "Ollama" << Provider::ollama << 0.0f << 0.0f << qint64(0);
}

void ModelCatalogueTest::recordsCarryTheCatalogueFigures()
{
    QFETCH(Model, model);
    const ModelInfo record = info(model);
    QTEST(record.name, "name");
    QTEST(record.provider, "provider");
    QTEST(record.inputPrice, "inputPrice");
    QTEST(record.outputPrice, "outputPrice");
    QTEST(record.contextTokens, "contextTokens");
    QVERIFY(record.provider != Provider::apple);

    QCOMPARE(info(EmbeddingsModel::openAISmall).dimensions, 1536);
    QCOMPARE(info(EmbeddingsModel::openAILarge).dimensions, 3072);
    QCOMPARE(info(EmbeddingsModel::openAILarge).price, 0.00013f);
    QCOMPARE(info(AudioModel::openAIWhisper).price, 0.006f);
}

void ModelCatalogueTest::onDeviceEnginesHaveLinuxNames()
{
    const QStringList names{info(EmbeddingsModel::native).name,  info(AudioModel::apple).name,
                            info(VisionModel::apple).name,       info(EmbeddingsModel::native).description,
                            info(AudioModel::apple).description, info(VisionModel::apple).description};
    for (const QString& name : names) {
        QVERIFY2(!name.contains(QStringLiteral("Apple")), qPrintable(name));
    }
    QVERIFY(info(AudioModel::apple).name.endsWith(QStringLiteral(" (default)")));
    QCOMPARE(info(EmbeddingsModel::native).provider, Provider::apple);
    QCOMPARE(info(EmbeddingsModel::native).dimensions, 0);
}

void ModelCatalogueTest::everyMemoryAudioAndVisionListHasAnOnDeviceCase()
{
    QCOMPARE(info(AudioModel::apple).provider, Provider::apple);
    QCOMPARE(info(VisionModel::apple).provider, Provider::apple);
    QCOMPARE(info(EmbeddingsModel::native).price, 0.0f);
    QCOMPARE(info(EmbeddingsModel::ollama).provider, Provider::ollama);
}

QTEST_GUILESS_MAIN(ModelCatalogueTest)
#include "tst_model_catalogue.moc"

#include "app/AppSettings.h"
#include "memory/MemoryModelChoice.h"
#include "services/embeddings/OllamaEmbeddings.h"
#include "services/embeddings/OpenAIEmbeddings.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillwork;
Q_DECLARE_METATYPE(EmbeddingsModel)

class tst_MemoryModelChoice final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<EmbeddingsModel>("setting");
        QTest::addColumn<QString>("providerLabel");
        QTest::addColumn<QString>("modelName");
        QTest::newRow("native") << EmbeddingsModel::native << "NativeEmbeddings"
                                << "native";
        QTest::newRow("OpenAI small") << EmbeddingsModel::openAISmall << "openai"
                                      << "text-embedding-3-small";
        QTest::newRow("OpenAI large") << EmbeddingsModel::openAILarge << "openai"
                                      << "text-embedding-3-large";
        QTest::newRow("Ollama") << EmbeddingsModel::ollama << "ollama"
                                << "ollama";
    }
    void choice()
    {
        QFETCH(EmbeddingsModel, setting);
        QFETCH(QString, providerLabel);
        QFETCH(QString, modelName);
        testing::TemporarySettings store;
        AppSettings settings;
        settings.setEmbeddingModel(setting);
        QNetworkAccessManager network;
        const MemoryModel model =
            chooseMemoryModel(settings, network, QUrl(QStringLiteral("http://127.0.0.1:1")), std::chrono::seconds(5));
        QCOMPARE(model.providerLabel, providerLabel);
        QCOMPARE(model.modelName, modelName);
        QVERIFY(model.provider);
        const bool expectedType = providerLabel == QLatin1String("openai")
                                      ? dynamic_cast<OpenAIEmbeddings*>(model.provider.get()) != nullptr
                                  : providerLabel == QLatin1String("ollama")
                                      ? dynamic_cast<OllamaEmbeddings*>(model.provider.get()) != nullptr
                                      : dynamic_cast<vectorvault::NativeEmbeddings*>(model.provider.get()) != nullptr;
        QVERIFY(expectedType);
    }
};

QTEST_GUILESS_MAIN(tst_MemoryModelChoice)
#include "tst_memory_model_choice.moc"

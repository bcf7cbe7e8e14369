#include "app/ModelPriceRows.h"

#include <QTest>

using namespace quillwork;

using Rows = QList<PriceRow>;

class TestModelPriceRows final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chat_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("GPT-3.5 Turbo") << Model::gpt35Turbo
                                       << Rows{{"**Input**:", "$0.000500 per 1k tokens"},
                                               {"**Output**:", "$0.001500 per 1k tokens"},
                                               {"**Context**:", "16385 max tokens"}};
        QTest::newRow("GPT-4") << Model::gpt4
                               << Rows{{"**Input**:", "$0.030000 per 1k tokens"},
                                       {"**Output**:", "$0.060000 per 1k tokens"},
                                       {"**Context**:", "8192 max tokens"}};
        QTest::newRow("Gemini") << Model::geminiPro
                                << Rows{{"**Input**:", "$0.000125 per 1k tokens"},
                                        {"**Output**:", "$0.000375 per 1k tokens"},
                                        {"**Context**:", "32760 max tokens"}};
        // An Ollama model has no context row at all.
        QTest::newRow("Ollama") << Model::ollama
                                << Rows{{"**Input**:", "$0.000000 per 1k tokens"},
                                        {"**Output**:", "$0.000000 per 1k tokens"}};
    }

    void chat()
    {
        QFETCH(Model, model);
        QTEST(ModelPriceRows::chat(model), "rows");
    }

    void memory_data()
    {
        QTest::addColumn<EmbeddingsModel>("model");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("V3 Small") << EmbeddingsModel::openAISmall
                                  << Rows{{"**Input**:", "$0.00002 per 1k tokens"}, {"**Dimensions**:", "1536 tokens"}};
        QTest::newRow("V3 Large") << EmbeddingsModel::openAILarge
                                  << Rows{{"**Input**:", "$0.00013 per 1k tokens"}, {"**Dimensions**:", "3072 tokens"}};
        // No dimensions in the catalogue: the input row alone.
        QTest::newRow("on-device") << EmbeddingsModel::native << Rows{{"**Input**:", "$0.00000 per 1k tokens"}};
        QTest::newRow("Ollama") << EmbeddingsModel::ollama << Rows{{"**Input**:", "$0.00000 per 1k tokens"}};
    }

    void memory()
    {
        QFETCH(EmbeddingsModel, model);
        QTEST(ModelPriceRows::memory(model), "rows");
    }

    void visionAndAudio()
    {
        QCOMPARE(ModelPriceRows::vision(VisionModel::apple), (Rows{{"**Input**:", "$0.000 per 1k tokens"}}));
        QCOMPARE(ModelPriceRows::audio(AudioModel::openAIWhisper), (Rows{{"**Input**:", "$0.006 per minute"}}));
        QCOMPARE(ModelPriceRows::audio(AudioModel::apple), (Rows{{"**Input**:", "$0.000 per minute"}}));
    }
};

QTEST_GUILESS_MAIN(TestModelPriceRows)
#include "tst_model_price_rows.moc"

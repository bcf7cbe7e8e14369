#include "app/AppSettings.h"
#include "app/WindowOpener.h"
#include "tests/support/RecordingWindowOpener.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"
#include "widgets/CataloguePickerView.h"
#include "widgets/OllamaPickerView.h"
#include "widgets/TemperaturePickerView.h"

#include <QComboBox>
#include <QPromise>
#include <QStandardItemModel>
#include <QTest>

using namespace quillwork;

namespace {

QStringList labels(const PickerView& picker)
{
    QStringList shown;
    for (const PickerView::Row& row : picker.rows()) {
        shown.append(row.label);
    }
    return shown;
}

} // namespace

class tst_Pickers final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TemporarySettings> m_store;
    testing::RecordingWindowOpener m_opener;
    QStringList m_log;

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<testing::TemporarySettings>();
        m_opener.opened.clear();
        WindowOpener::install(&m_opener);
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        WindowOpener::install(nullptr);
        m_store.reset();
    }

    void noBackEndOffersNoneAndOpensTheSettings()
    {
        AppSettings settings;
        ModelPickerView picker(settings);
        QCOMPARE(labels(picker), QStringList{QStringLiteral("None")});
        QCOMPARE(picker.rows().first().helpText, QStringLiteral("No model available"));
        QCOMPARE(picker.title(), QStringLiteral("AI model:"));
        for (int appearance = 1; appearance <= 2; ++appearance) {
            picker.show();
            QTRY_COMPARE(m_opener.opened.size(), appearance);
            picker.hide();
        }
        QCOMPARE(m_opener.opened.first(), QStringLiteral("settings-window"));
        QCOMPARE(m_log.filter(QStringLiteral("=> No keys found, show settings window.")).size(), 2);
        // Choosing the placeholder changes nothing.
        Q_EMIT picker.comboBox()->activated(0);
        QCOMPARE(settings.model(), Model::gpt35Turbo);
    }

    void openAITokenOffersItsModels()
    {
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        ModelPickerView chat(settings);
        QCOMPARE(chat.rows().size(), 4);
        QCOMPARE(chat.rows().first().label, info(Model::gpt4).name);
        QCOMPARE(chat.rows().last().label, info(Model::gpt35Turbo).name);
        QCOMPARE(chat.comboBox()->currentText(), info(Model::gpt35Turbo).name);
        AudioPickerView audio(settings);
        QCOMPARE(labels(audio), (QStringList{info(AudioModel::openAIWhisper).name, info(AudioModel::apple).name}));
        chat.show();
        QCoreApplication::sendPostedEvents(); // a window is opened through a queued call
        QVERIFY(m_opener.opened.isEmpty());
    }

    void ollamaRowsNameTheServersModel()
    {
        AppSettings settings;
        settings.setOllamaEnabled(true);
        settings.setOllamaURL(QStringLiteral("http://127.0.0.1:11434"));
        settings.setOllamaModel(QStringLiteral("llama3"));
        ModelPickerView chat(settings);
        QCOMPARE(chat.rows().last().label, QStringLiteral("Ollama (llama3)"));
        QCOMPARE(chat.rows().last().helpText, QStringLiteral("Current Ollama model (llama3)"));
        EmbeddingsPickerView embeddings(settings);
        QCOMPARE(embeddings.rows().size(), 2);
        QCOMPARE(embeddings.rows().first().label, QStringLiteral("Ollama (llama3)"));
        QCOMPARE(embeddings.rows().last().label, info(EmbeddingsModel::native).name);
        // The stored chat model (GPT-3.5) is not offered, but stays in view as the choice, marked as not set up.
        QCOMPARE(labels(chat), (QStringList{info(Model::gpt35Turbo).name + QStringLiteral(" (not set up)"),
                                            QStringLiteral("Ollama (llama3)")}));
        QVERIFY(!chat.rows().first().enabled);
        QCOMPARE(chat.comboBox()->currentIndex(), 0);
        QCOMPARE(settings.model(), Model::gpt35Turbo);
        Q_EMIT chat.comboBox()->activated(1);
        QCOMPARE(settings.model(), Model::ollama);
        QCOMPARE(labels(chat), QStringList{QStringLiteral("Ollama (llama3)")});
    }

    void onDeviceModelsAreAlwaysOffered()
    {
        AppSettings settings;
        QCOMPARE(labels(EmbeddingsPickerView(settings)), QStringList{info(EmbeddingsModel::native).name});
        QCOMPARE(labels(VisionPickerView(settings)), QStringList{info(VisionModel::apple).name});
    }

    void temperatureStoresTheRawValue()
    {
        AppSettings settings;
        TemperaturePickerView picker(settings);
        QCOMPARE(picker.title(), QStringLiteral("Creativity:"));
        QCOMPARE(labels(picker), (QStringList{QStringLiteral("Highest"), QStringLiteral("High"),
                                              QStringLiteral("Medium-high (default)"), QStringLiteral("Medium"),
                                              QStringLiteral("Low")}));
        QCOMPARE(picker.comboBox()->currentIndex(), 2);
        Q_EMIT picker.comboBox()->activated(3);
        QCOMPARE(rawValue(settings.temperature()), QStringLiteral("0.3"));
    }

    void ollamaPickerLoadsOnEachAppearance()
    {
        AppSettings settings;
        QList<std::shared_ptr<QPromise<std::optional<QStringList>>>> requests;
        OllamaPickerView picker(settings, [&requests] {
            auto promise = std::make_shared<QPromise<std::optional<QStringList>>>();
            promise->start();
            requests.append(promise);
            return promise->future();
        });
        QCOMPARE(labels(picker), QStringList{QStringLiteral("Loading...")});
        QVERIFY(!picker.rows().first().enabled);
        picker.show();
        QCOMPARE(requests.size(), 1);
        requests.first()->addResult(QStringList());
        requests.first()->finish();
        QTRY_COMPARE(labels(picker), QStringList{QStringLiteral("No models installed")});
        auto* model = qobject_cast<QStandardItemModel*>(picker.comboBox()->model());
        QVERIFY(!model->item(0)->isEnabled());

        picker.hide();
        picker.show();
        QCOMPARE(requests.size(), 2);
        requests.last()->addResult(QStringList{QStringLiteral("llama3"), QStringLiteral("mistral")});
        requests.last()->finish();
        QTRY_COMPARE(labels(picker), (QStringList{QStringLiteral("llama3"), QStringLiteral("mistral")}));
        Q_EMIT picker.comboBox()->activated(1);
        QCOMPARE(settings.ollamaModel(), QStringLiteral("mistral"));
        QCOMPARE(picker.comboBox()->currentText(), QStringLiteral("mistral"));
    }

    // A server that gives no list says so and where to fix it, until a later appearance gets one.
    void ollamaPickerWithoutServerSaysWhereToFixIt()
    {
        AppSettings settings;
        settings.setOllamaURL(QStringLiteral("http://localhost:11434"));
        std::shared_ptr<QPromise<std::optional<QStringList>>> request;
        OllamaPickerView picker(settings, [&request] {
            request = std::make_shared<QPromise<std::optional<QStringList>>>();
            request->start();
            return request->future();
        });
        picker.show();
        request->addResult(std::nullopt);
        request->finish();
        QTRY_COMPARE(labels(picker), QStringList{QStringLiteral("Not answering: Settings → Ollama")});
        QVERIFY(!picker.rows().first().enabled);
        QCOMPARE(picker.rows().first().helpText,
                 QStringLiteral("Ollama at http://localhost:11434 is not answering: is it running? Settings → Ollama"));
    }
};

QTEST_MAIN(tst_Pickers)
#include "tst_pickers.moc"

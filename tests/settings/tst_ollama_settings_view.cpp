#include "app/AppSettings.h"
#include "settings/LinesTextEdit.h"
#include "settings/OllamaConnectionTest.h"
#include "settings/OllamaSettingsView.h"
#include "settings/StatusLight.h"
#include "tests/support/TemporarySettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// A server that answers as told; chats are recorded and never answer on their own.
struct Server {
    bool up = false;
    std::optional<QStringList> models;
    int chats = 0;
    OllamaConnectionTest::Backend::OnUpdate answer;

    OllamaConnectionTest::Backend backend()
    {
        return {[this](const QUrl&) {
                    return QtFuture::makeReadyFuture(up ? std::nullopt
                                                        : std::optional<QString>(QStringLiteral("Connection refused")));
                },
                [this] { return QtFuture::makeReadyFuture(models); },
                [this](const QString&, QObject*, OllamaConnectionTest::Backend::OnUpdate onUpdate) {
                    ++chats;
                    answer = std::move(onUpdate);
                    return std::function<void()>();
                }};
    }
};

struct Tab {
    testing::TemporarySettings store;
    AppSettings settings;
    Server server;
    OllamaConnectionTest test{settings, server.backend(), 10ms};
    OllamaSettingsView view{settings, test};
};

QStringList rowsOf(const QComboBox* picker)
{
    QStringList rows;
    for (int row = 0; row < picker->count(); ++row)
        rows.append(picker->itemText(row));
    return rows;
}

bool rowEnabled(const QComboBox* picker, int row)
{
    return qobject_cast<const QStandardItemModel*>(picker->model())->item(row)->isEnabled();
}

} // namespace

class TestOllamaSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The server down: the lights say so with the address and the reason, instead of waiting.
    void serverDownSaysWhyAndKeepsLoading()
    {
        Tab tab;
        tab.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab.view));
        QTRY_COMPARE(tab.view.reachabilityLight()->text(),
                     QStringLiteral("Not reachable at http://localhost:11434: Connection refused"));
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Not tested."));
        QCOMPARE(rowsOf(tab.view.modelPicker()), QStringList{QStringLiteral("Loading...")});
        QVERIFY(!rowEnabled(tab.view.modelPicker(), 0));
        QCOMPARE(tab.view.transcript()->toPlainText(), QString());
        QCOMPARE(tab.view.transcript()->lines(), 5);
        QCOMPARE(tab.server.chats, 0);
    }

    void pickerRows_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("chosen");
        QTest::newRow("no models installed") << QStringList() << "" << QStringList{"No models installed"} << false << 0;
        QTest::newRow("stored model listed") << QStringList{"mistral:7b", "llama2:latest"} << "llama2:latest"
                                             << QStringList{"mistral:7b", "llama2:latest"} << true << 1;
        QTest::newRow("stored model not installed")
            << QStringList{"mistral:7b"} << "llama2:latest" << QStringList{"mistral:7b"} << true << -1;
    }

    void pickerRows()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, stored);
        Tab tab;
        tab.settings.setOllamaModel(stored);
        tab.server.up = true;
        tab.server.models = installed;
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.show();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(tab.view.reachabilityLight()->text(), QStringLiteral("Ollama connected!"));
        QTEST(rowsOf(tab.view.modelPicker()), "rows");
        QTEST(rowEnabled(tab.view.modelPicker(), 0), "enabled");
        QTEST(tab.view.modelPicker()->currentIndex(), "chosen");
        // Showing the list chooses nothing by itself.
        QCOMPARE(tab.settings.ollamaModel(), stored);
    }

    void choosingAModelAndEditingStoreAtOnceAndStartNothing()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("mistral:7b"), QStringLiteral("llama2:latest")};
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.show();
        QTRY_COMPARE(ended.size(), 1);
        const int chats = tab.server.chats;
        QSignalSpy runStarts(&tab.test, &OllamaConnectionTest::changed);

        tab.view.modelPicker()->setCurrentIndex(1);
        Q_EMIT tab.view.modelPicker()->activated(1);
        QCOMPARE(AppSettings().ollamaModel(), QStringLiteral("llama2:latest"));

        tab.view.urlField()->selectAll();
        QTest::keyClicks(tab.view.urlField(), QStringLiteral("http://gpu-box:11434"));
        QCOMPARE(AppSettings().ollamaURL(), QStringLiteral("http://gpu-box:11434"));
        QCOMPARE(runStarts.size(), 0); // a run announces its start at once
        QCOMPARE(tab.server.chats, chats);

        // The reset puts the default into the setting and the field.
        tab.view.resetButton()->click();
        QCOMPARE(AppSettings().ollamaURL(), AppSettings::defaultOllamaURL());
        QCOMPARE(tab.view.urlField()->text(), AppSettings::defaultOllamaURL());
        // The footnote always names the default.
        const auto labels = tab.view.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->text() == QStringLiteral("Default: ") + AppSettings::defaultOllamaURL();
        }));
    }

    // Showing the tab looks at the server; the chat, seconds of a real model's work, runs when asked.
    void theChatRunsWhenAskedNotOnEachShowing()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("llama2:latest")};
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.show();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(tab.server.chats, 0);
        QCOMPARE(tab.view.reachabilityLight()->text(), QStringLiteral("Ollama connected!"));
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Not tested."));
        QCOMPARE(tab.view.transcript()->toPlainText(),
                 QStringLiteral("Press Test chat to have the model answer a short test."));

        tab.view.testChatButton()->click();
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Testing..."));
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(tab.server.chats, 1);
        tab.server.answer(QStringLiteral("test successful"), std::nullopt);
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Ollama tested!"));
        QVERIFY(tab.view.transcript()->toPlainText().endsWith(QStringLiteral("Output: test successful")));

        // Shown again: the server is looked at again, and the chat's words stay.
        tab.view.hide();
        tab.view.show();
        QTRY_COMPARE(ended.size(), 3);
        QCOMPARE(tab.server.chats, 1);
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Ollama tested!"));
    }

    // Ticking Enable is the whole set-up: the test runs again, so what it said while Ollama was off goes, and a chat
    // model that cannot answer gives way to Ollama.
    void tickingEnableTestsAgainAndMakesOllamaTheChat()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("llama2:latest")};
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.show();
        QTRY_COMPARE(ended.size(), 1);
        tab.view.testChatButton()->click();
        QTRY_COMPARE(tab.server.chats, 1);
        tab.server.answer(std::nullopt, QStringLiteral("Not tested: Ollama is switched off."));
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Test failed: the reason is below."));
        QCOMPARE(tab.settings.model(), Model::gpt35Turbo);

        tab.view.enableToggle()->click();
        QVERIFY(tab.settings.ollamaEnabled());
        QCOMPARE(tab.settings.model(), Model::ollama);
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Testing..."));
        QTRY_COMPARE(tab.server.chats, 2);
        QVERIFY(!tab.view.transcript()->toPlainText().contains(QStringLiteral("switched off")));
    }

    void aLongTranscriptStaysFiveLinesHigh()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("llama2:latest")};
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.show();
        QTRY_COMPARE(ended.size(), 1);
        tab.view.testChatButton()->click();
        QTRY_COMPARE(tab.server.chats, 1);
        const int height = tab.view.transcript()->height();
        tab.server.answer(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"), std::nullopt);
        QCOMPARE(tab.view.transcript()->height(), height);
        QVERIFY(tab.view.transcript()->toPlainText().endsWith(QStringLiteral("8")));
    }

    // A new user with no model chosen: the server's first model is taken, the picker shows it, and it is tested.
    void withNoModelChosenTheServersFirstIsTaken()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("mistral:7b"), QStringLiteral("llama2:latest")};
        tab.view.show();
        QTRY_COMPARE(AppSettings().ollamaModel(), QStringLiteral("mistral:7b"));
        QCOMPARE(tab.view.modelPicker()->currentText(), QStringLiteral("mistral:7b"));
        tab.view.testChatButton()->click();
        QTRY_COMPARE(tab.server.chats, 1);
        QVERIFY(tab.view.transcript()->toPlainText().startsWith(QStringLiteral("Testing mistral:7b chat at ")));
    }

    // Each way a test can end shows on the test light; none of them leaves "Testing..." behind.
    void theTestLightSaysHowTheTestEnded()
    {
        Tab tab;
        tab.server.up = true;
        tab.server.models = QStringList();
        tab.view.show();
        QTRY_COMPARE(tab.view.transcript()->toPlainText(),
                     QStringLiteral("No model is installed on the Ollama server at http://localhost:11434. Install one "
                                    "(for example with \"ollama pull llama2\"), then press Test chat."));
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Not tested."));
        QCOMPARE(tab.server.chats, 0);

        tab.server.models = QStringList{QStringLiteral("llama2:latest")};
        tab.view.testChatButton()->click();
        QTRY_COMPARE(tab.server.chats, 1);
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Testing..."));
        tab.server.answer(std::nullopt, QStringLiteral("HTTP 404: model 'llama2:latest' not found"));
        QCOMPARE(tab.view.testLight()->text(), QStringLiteral("Test failed: the reason is below."));
        QCOMPARE(tab.view.transcript()->toPlainText(), QStringLiteral("HTTP 404: model 'llama2:latest' not found"));
    }

    // The address is tested again once the typing rests: one run for the whole edit, with the new address.
    void anEditedAddressIsTestedOnceTheTypingRests()
    {
        Tab tab;
        tab.view.show();
        QTRY_VERIFY(tab.view.reachabilityLight()->text().startsWith(QStringLiteral("Not reachable")));
        QSignalSpy ended(&tab.test, &OllamaConnectionTest::runEnded);
        tab.view.urlField()->setFocus();
        tab.view.urlField()->selectAll();
        QTest::keyClicks(tab.view.urlField(), QStringLiteral("localhost:11434"));
        QCOMPARE(ended.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, OllamaSettingsView::retestPauseMs + 2000);
        QCOMPARE(tab.view.reachabilityLight()->text(),
                 QStringLiteral("Not reachable at localhost:11434: the address must start with http:// or https://"));

        tab.server.up = true;
        tab.server.models = QStringList{QStringLiteral("llama2:latest")};
        tab.view.urlField()->setCursorPosition(0);
        QTest::keyClicks(tab.view.urlField(), QStringLiteral("http://"));
        QTRY_COMPARE_WITH_TIMEOUT(tab.view.reachabilityLight()->text(), QStringLiteral("Ollama connected!"),
                                  OllamaSettingsView::retestPauseMs + 2000);
        QTRY_COMPARE(tab.server.chats, 1);
        QVERIFY(tab.view.transcript()->toPlainText().contains(QStringLiteral(" chat at http://localhost:11434...")));
        QCOMPARE(ended.size(), 2);
    }
};

QTEST_MAIN(TestOllamaSettingsView)
#include "tst_ollama_settings_view.moc"

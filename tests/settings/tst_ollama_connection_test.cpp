#include "settings/OllamaConnectionTest.h"
#include "tests/support/TemporarySettings.h"

#include "app/AppSettings.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// A back-end under the test's control: records what was asked and lets the test answer.
struct ScriptedOllama {
    bool reachable = true;
    std::optional<QStringList> models = QStringList{QStringLiteral("llama2:latest")};
    QList<QUrl> reachabilityChecks;
    int modelFetches = 0;
    QStringList prompts;
    int cancelledChats = 0;
    OllamaConnectionTest::Backend::OnUpdate firstCallback;
    OllamaConnectionTest::Backend::OnUpdate lastCallback;

    OllamaConnectionTest::Backend backend()
    {
        return {[this](const QUrl& server) {
                    reachabilityChecks.append(server);
                    return QtFuture::makeReadyFuture(
                        reachable ? std::nullopt : std::optional<QString>(QStringLiteral("Connection refused")));
                },
                [this] {
                    ++modelFetches;
                    return QtFuture::makeReadyFuture(models);
                },
                [this](const QString& prompt, QObject*, OllamaConnectionTest::Backend::OnUpdate onUpdate) {
                    prompts.append(prompt);
                    if (!firstCallback)
                        firstCallback = onUpdate;
                    lastCallback = std::move(onUpdate);
                    return std::function<void()>([this] { ++cancelledChats; });
                }};
    }
};

} // namespace

class TestOllamaConnectionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serverAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("server");
        QTest::newRow("default") << "http://localhost:11434" << true;
        QTest::newRow("https with a path") << "https://ollama.example.org/base" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "localhost:11434" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://example.org" << false;
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("blank inside") << "http://local host:11434" << false;
    }

    void serverAddresses()
    {
        QFETCH(QString, address);
        QTEST(OllamaConnectionTest::isServerAddress(address), "server");
    }

    void aReachableServerIsTestedWithAStreamedChat()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        settings.setOllamaModel(QStringLiteral("llama2:latest"));
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 50ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);

        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(test.ollamaReachable());
        QCOMPARE(test.ollamaModels(), std::optional<QStringList>(QStringList{QStringLiteral("llama2:latest")}));
        QCOMPARE(ollama.prompts, QStringList{QStringLiteral("Repeat this text: test successful ")});
        QCOMPARE(test.ollamaTest(),
                 QStringLiteral("Testing llama2:latest chat at http://localhost:11434...\nOutput: "));
        QVERIFY(!test.ollamaTested());

        ollama.lastCallback(QStringLiteral("test "), std::nullopt);
        ollama.lastCallback(QStringLiteral("successful"), std::nullopt);
        QVERIFY(test.ollamaTested());
        QCOMPARE(test.ollamaTest(),
                 QStringLiteral("Testing llama2:latest chat at http://localhost:11434...\nOutput: test successful"));

        // An error replaces the whole transcript; the light stays as it was.
        ollama.lastCallback(std::nullopt, QStringLiteral("model 'llama2:latest' not found"));
        QCOMPARE(test.ollamaTest(), QStringLiteral("model 'llama2:latest' not found"));
        QVERIFY(test.ollamaTested());
        // Neither: nothing happens.
        ollama.lastCallback(std::nullopt, std::nullopt);
        QCOMPARE(test.ollamaTest(), QStringLiteral("model 'llama2:latest' not found"));
    }

    void noModelStoredGivesTwoBlanksInTheHead()
    {
        QCOMPARE(OllamaConnectionTest::transcriptHead(QString(), QStringLiteral("http://h:1")),
                 QStringLiteral("Testing  chat at http://h:1...\nOutput: "));
    }

    void anUnreachableServerKeepsTheEarlierTranscript()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        const QString transcript = test.ollamaTest();

        ollama.reachable = false;
        test.testConnection();
        QTRY_COMPARE(ended.size(), 2);
        QVERIFY(!test.ollamaReachable());
        QCOMPARE(test.ollamaTest(), transcript);
        QCOMPARE(ollama.modelFetches, 1);
        QCOMPARE(ollama.prompts.size(), 1);
    }

    void anAddressThatIsNoServerIsUnreachableAndNothingIsSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("emptied field") << "";
        QTest::newRow("no scheme") << "localhost:11434";
        QTest::newRow("file") << "file:///tmp/x";
    }

    void anAddressThatIsNoServerIsUnreachableAndNothingIsSent()
    {
        QFETCH(QString, address);
        testing::TemporarySettings temporary;
        AppSettings settings;
        settings.setOllamaURL(address);
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!test.ollamaReachable());
        QVERIFY(ollama.reachabilityChecks.isEmpty());
        QCOMPARE(ollama.modelFetches, 0);
        QVERIFY(ollama.prompts.isEmpty());
    }

    // A run that finds no server ends there and says where it looked and why, in words that name what to fix.
    void anUnreachableServerIsNamedWithTheReason_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("problem");
        QTest::newRow("server down") << "http://localhost:11434"
                                     << "Not reachable at http://localhost:11434: Connection refused";
        // A user name and password in the address stay out of what the tab says, as do query and fragment.
        QTest::newRow("password in the address") << "http://quill:hunter2@localhost:11434/?key=k"
                                                 << "Not reachable at http://localhost:11434/: Connection refused";
        QTest::newRow("password, no scheme") << "quill:hunter2@localhost:11434"
                                             << "Not reachable at localhost:11434: the address must start with "
                                                "http:// or https://";
        QTest::newRow("emptied field") << ""
                                       << "Not reachable: no address is set";
        QTest::newRow("no scheme") << "localhost:11434"
                                   << "Not reachable at localhost:11434: the address must start with http:// or "
                                      "https://";
        QTest::newRow("file") << "file:///tmp/x"
                              << "Not reachable at file:///tmp/x: the address is not an http or https address "
                                 "with a host";
    }
    void anUnreachableServerIsNamedWithTheReason()
    {
        QFETCH(QString, address);
        QFETCH(QString, problem);
        testing::TemporarySettings temporary;
        AppSettings settings;
        settings.setOllamaURL(address);
        ScriptedOllama ollama;
        ollama.reachable = false;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(test.reachabilityProblem(), std::optional<QString>(problem));
        QCOMPARE(test.chatState(), OllamaConnectionTest::ChatState::notStarted);
        QVERIFY(ollama.prompts.isEmpty());

        // The next run asks afresh: no problem while it waits for the answer.
        ollama.reachable = true;
        settings.setOllamaURL(QStringLiteral("http://localhost:11434"));
        test.testConnection();
        QCOMPARE(test.reachabilityProblem(), std::nullopt);
        QCOMPARE(test.chatState(), OllamaConnectionTest::ChatState::waiting);
        QTRY_COMPARE(ended.size(), 2);
        QVERIFY(test.ollamaReachable());
    }

    // No model chosen yet: the server's first is stored and tested.
    void withNoModelChosenTheServersFirstIsStoredAndTested()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        ollama.models = QStringList{QStringLiteral("mistral:7b"), QStringLiteral("llama2:latest")};
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(settings.ollamaModel(), QStringLiteral("mistral:7b"));
        QCOMPARE(ollama.prompts.size(), 1);
        QVERIFY(test.ollamaTest().startsWith(QStringLiteral("Testing mistral:7b chat at ")));

        // A choice the user made stays, even when the server lists another model first.
        settings.setOllamaModel(QStringLiteral("llama2:latest"));
        test.testConnection();
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(settings.ollamaModel(), QStringLiteral("llama2:latest"));
    }

    // Nothing to chat with: no chat starts, the transcript says what to install (or choose), and an earlier
    // chat's late words stay out.
    void withoutAModelToTestNoChatStarts_data()
    {
        QTest::addColumn<std::optional<QStringList>>("models");
        QTest::addColumn<QString>("transcript");
        QTest::newRow("none installed") << std::optional<QStringList>(QStringList())
                                        << "No model is installed on the Ollama server at http://localhost:11434. "
                                           "Install one (for example with \"ollama pull llama2\"), then press Test "
                                           "chat.";
        QTest::newRow("list not given") << std::optional<QStringList>()
                                        << "No Ollama model is chosen, and the server at http://localhost:11434 did "
                                           "not list its models.";
    }
    void withoutAModelToTestNoChatStarts()
    {
        QFETCH(std::optional<QStringList>, models);
        QFETCH(QString, transcript);
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        ollama.models = models;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(ollama.prompts.isEmpty());
        QCOMPARE(test.ollamaTest(), transcript);
        QCOMPARE(test.chatState(), OllamaConnectionTest::ChatState::notStarted);
        QVERIFY(test.ollamaReachable());
    }

    void aChatErrorFailsTheTest()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        settings.setOllamaModel(QStringLiteral("llama2:latest"));
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        test.testConnection();
        QTRY_COMPARE(ollama.prompts.size(), 1);
        QCOMPARE(test.chatState(), OllamaConnectionTest::ChatState::waiting);
        ollama.lastCallback(std::nullopt, QStringLiteral("HTTP 500: out of memory"));
        QCOMPARE(test.chatState(), OllamaConnectionTest::ChatState::failed);
        QCOMPARE(test.ollamaTest(), QStringLiteral("HTTP 500: out of memory"));
    }

    void thePauseKeepsTheEventLoopRunning()
    {
        QCOMPARE(OllamaConnectionTest::defaultPause, 2000ms);
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        // A pause longer than the test: the run stays in it throughout.
        OllamaConnectionTest test(settings, ollama.backend(), 1h);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        // The run reaches its pause, and the window keeps handling events meanwhile.
        QTRY_VERIFY(test.ollamaModels());
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(10);
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(ended.size(), 0);
        QVERIFY(ollama.prompts.isEmpty()); // the chat waits for the end of the pause
    }

    void aSecondRunCancelsTheFirstChat()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 10ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_COMPARE(ended.size(), 1);
        ollama.lastCallback(QStringLiteral("test"), std::nullopt);
        QVERIFY(test.ollamaTested());

        test.testConnection();
        // The light goes back to "Testing..." at once; the transcript starts from a fresh head.
        QVERIFY(!test.ollamaTested());
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(ollama.cancelledChats, 1);
        QCOMPARE(ollama.prompts.size(), 2);
        QVERIFY(test.ollamaTest().endsWith(QStringLiteral("Output: ")));

        // What the stopped chat still says (its cancellation included) stays out of the new transcript.
        ollama.firstCallback(std::nullopt, QStringLiteral("Operation canceled"));
        ollama.firstCallback(QStringLiteral(" late"), std::nullopt);
        QVERIFY(test.ollamaTest().endsWith(QStringLiteral("Output: ")));
        QVERIFY(!test.ollamaTested());
    }

    void aRunOvertakenDuringItsPauseStartsNoChat()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 500ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_VERIFY(test.ollamaModels()); // the first run is in its pause
        test.testConnection();
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(ollama.prompts.size(), 1);
    }

    void leavingTheTabDropsARunBeforeItsChat()
    {
        testing::TemporarySettings temporary;
        AppSettings settings;
        ScriptedOllama ollama;
        OllamaConnectionTest test(settings, ollama.backend(), 500ms);
        QSignalSpy ended(&test, &OllamaConnectionTest::runEnded);
        test.testConnection();
        QTRY_VERIFY(test.ollamaModels()); // the run is in its pause
        test.stopPendingRuns();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(ollama.prompts.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOllamaConnectionTest)
#include "tst_ollama_connection_test.moc"

// The Q&A window's question on its way to the chat model, against the fake back-end: the prompt placed around the
// question, the recent questions, the streamed answer and its failures, a question that overtakes a running
// answer, and the stop.
#include "app/AppSettings.h"
#include "qa/QAQuery.h"
#include "services/chat/ChatService.h"
#include "tests/support/BackendTestCase.h"
#include "vectorvault/VectorvaultLog.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::RouteBehaviour;

namespace {

const QByteArray openAIChat = "/v1/chat/completions";

} // namespace

class tst_QAQuery final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    struct Fixture {
        explicit Fixture(tst_QAQuery& test, std::chrono::milliseconds timeout = 30s)
            : chat(network, settings, test.backendEndpoints(timeout))
            , query(settings, chat)
        {}

        AppSettings settings;
        QNetworkAccessManager network;
        ChatService chat;
        QAQuery query;
    };

    void useOpenAI(AppSettings& settings)
    {
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        settings.setModel(Model::gpt35Turbo);
    }

    // The one user message of each chat request the back-end received.
    QStringList sentQueries(const QByteArray& path = openAIChat) const
    {
        QStringList queries;
        for (const auto& request : m_server.requestsTo(path)) {
            const QJsonArray messages = request.jsonBody().value(QStringLiteral("messages")).toArray();
            queries.append(messages.first().toObject().value(QStringLiteral("content")).toString());
        }
        return queries;
    }

    QStringList m_log;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init()
    {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
        beginBackendTest();
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        endBackendTest();
    }

    void theQuestionGoesOutInItsPrompt_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the prompt in front, nothing between")
            << QStringLiteral("Good morning") << QStringLiteral("Translate into French: ")
            << QStringLiteral("Translate into French: Good morning");
        QTest::newRow("the marker at the end of the question")
            << QStringLiteral("Answer in one line. <<PROMPT>>") << QStringLiteral("Summarize: ")
            << QStringLiteral("Answer in one line. Summarize: ");
        QTest::newRow("the marker twice") << QStringLiteral("<<PROMPT>> and again <<PROMPT>>") << QStringLiteral("Fix")
                                          << QStringLiteral("Fix and again Fix");
        QTest::newRow("no prompt: the question alone") << QStringLiteral("Why?") << QString() << QStringLiteral("Why?");
        QTest::newRow("no prompt: the marker removed")
            << QStringLiteral("Why <<PROMPT>>not?") << QString() << QStringLiteral("Why not?");
        QTest::newRow("a marker in the prompt is not looked at")
            << QStringLiteral("x") << QStringLiteral("Keep <<PROMPT>> as is: ")
            << QStringLiteral("Keep <<PROMPT>> as is: x");
        QTest::newRow("three blanks are a question") << QStringLiteral("   ") << QString() << QStringLiteral("   ");
    }
    void theQuestionGoesOutInItsPrompt()
    {
        QFETCH(QString, question);
        QFETCH(QString, prompt);
        QFETCH(QString, expected);
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        fixture.query.performTransform(question, prompt);
        QTRY_COMPARE(sentQueries(), QStringList{expected});
        const QJsonObject body = m_server.requestsTo(openAIChat).first().jsonBody();
        QVERIFY(body.value(QStringLiteral("stream")).toBool());
        QCOMPARE(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-3.5-turbo"));
        QCOMPARE(fixture.settings.qaRecent(), QStringList{question});
        QVERIFY(m_log.contains(QStringLiteral("=> QAView.performTransform(Querying): gpt-3.5-turbo")));
    }

    void theSameQuestionKeepsItsPlaceInTheRecentList()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        fixture.query.performTransform(QStringLiteral("first"), QString());
        fixture.query.performTransform(QStringLiteral("second"), QString());
        fixture.query.performTransform(QStringLiteral("first"), QString());
        QCOMPARE(fixture.settings.qaRecent(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QTRY_VERIFY(sentQueries().contains(QStringLiteral("first")));
    }

    void piecesArriveInOrder()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("One, "), QStringLiteral("**two**, "), QStringLiteral("three.\n")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::slowPieces(50));
        QStringList seen;
        connect(&fixture.query, &QAQuery::changed, this, [&] {
            const QString message = fixture.query.message().value_or(QString());
            if (seen.isEmpty() || seen.last() != message) {
                seen.append(message);
            }
        });
        fixture.query.performTransform(QStringLiteral("Count to three"), QString());
        QVERIFY(fixture.query.showLoading());
        QTRY_VERIFY(!fixture.query.showLoading());
        QCOMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("One, **two**, three.\n")));
        QCOMPARE(fixture.query.errorMessage(), std::optional<QString>(QString()));
        QCOMPARE(seen, (QStringList{QString(), QStringLiteral("One, "), QStringLiteral("One, **two**, "),
                                    QStringLiteral("One, **two**, three.\n")}));
        QVERIFY(fixture.query.hasResult());
    }

    void aFailureKeepsThePiecesThatArrived()
    {
        Fixture fixture(*this, 1s);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("Half "), QStringLiteral("an answer"), QStringLiteral(" never seen")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::stallingAfter(3));
        fixture.query.performTransform(QStringLiteral("Tell me"), QString());
        QTRY_COMPARE(fixture.query.errorMessage(),
                     std::optional<QString>(QStringLiteral("OpenAI: The server did not answer in time. Check your "
                                                           "internet connection, or try again later.")));
        QCOMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("Half an answer")));
        QVERIFY(!fixture.query.showLoading());
    }

    void anErrorAnswerIsShown()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.failWith(openAIChat, 401, R"({"error": {"message": "Incorrect API key provided."}})");
        fixture.query.performTransform(QStringLiteral("Tell me"), QString());
        QTRY_VERIFY(!fixture.query.errorMessage().value_or(QString()).isEmpty());
        QCOMPARE(fixture.query.errorMessage(),
                 std::optional<QString>(QStringLiteral("OpenAI refused the API token: check it in Settings → Tokens. "
                                                       "(HTTP 401: Incorrect API key provided.)")));
        QCOMPARE(fixture.query.message(), std::optional<QString>(QString()));
        QVERIFY(fixture.query.hasResult());
    }

    void anEmptyQuestionSendsNothing()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("old answer")});
        fixture.query.performTransform(QStringLiteral("old"), QString());
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("old answer")));

        fixture.query.performTransform(QString(), QStringLiteral("Summarize: "));
        QCOMPARE(fixture.query.message(), std::optional<QString>(QString()));
        QCOMPARE(fixture.query.errorMessage(), std::optional<QString>(QString()));
        QVERIFY(!fixture.query.showLoading());
        QVERIFY(!fixture.query.hasResult());
        QCOMPARE(fixture.settings.qaRecent(), QStringList{QStringLiteral("old")});
        QCOMPARE(m_server.requestsTo(openAIChat).size(), 1);
    }

    void withoutAChatBackEndNothingIsSentOrRecorded()
    {
        Fixture fixture(*this);
        fixture.query.performTransform(QStringLiteral("Anyone there?"), QString());
        QTRY_VERIFY(fixture.query.lacksBackEnd());
        QVERIFY(!fixture.query.showLoading());
        QVERIFY(m_log.contains(QStringLiteral("=> No keys found, show settings window.")));
        QVERIFY(fixture.settings.qaRecent().isEmpty());
        QTest::qWait(100);
        QVERIFY(m_server.requests().isEmpty());

        // Once a back-end is set up, the next question goes out and the notice goes away.
        useOpenAI(fixture.settings);
        fixture.query.performTransform(QStringLiteral("Anyone there?"), QString());
        QVERIFY(!fixture.query.lacksBackEnd());
        QTRY_COMPARE(m_server.requestsTo(openAIChat).size(), 1);
    }

    // A new question ends the answer still arriving: nothing of the old one reaches the new answer, and its
    // cancellation is no error.
    void aNewQuestionOvertakesTheRunningAnswer()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("first "), QStringLiteral("answer "), QStringLiteral("slowly")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::slowPieces(400));
        fixture.query.performTransform(QStringLiteral("One?"), QString());
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("first ")));

        m_server.clearBehaviours();
        m_server.setChatPieces({QStringLiteral("second")});
        fixture.query.performTransform(QStringLiteral("Two?"), QString());
        QCOMPARE(fixture.query.message(), std::optional<QString>(QString()));
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("second")));
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
        QTRY_VERIFY(!fixture.query.showLoading());
        QCOMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(fixture.query.errorMessage(), std::optional<QString>(QString()));
    }

    void stopKeepsWhatArrived()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("The beginning"), QStringLiteral(" and the rest")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::stallingAfter(2));
        fixture.query.performTransform(QStringLiteral("Go on"), QString());
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("The beginning")));
        QVERIFY(fixture.query.showLoading());
        fixture.query.stop();
        QVERIFY(!fixture.query.showLoading());
        QCOMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("The beginning")));
        QCOMPARE(fixture.query.errorMessage(), std::optional<QString>(QString()));
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
    }

    void ollamaAnswersWhenItIsTheChatModel()
    {
        Fixture fixture(*this);
        fixture.settings.setOllamaEnabled(true);
        fixture.settings.setOllamaURL(m_server.baseUrl().toString());
        fixture.settings.setOllamaModel(QStringLiteral("llama2:latest"));
        fixture.settings.setModel(Model::ollama);
        m_server.setChatPieces({QStringLiteral("Local "), QStringLiteral("answer")});
        fixture.query.performTransform(QStringLiteral("Who answers?"), QStringLiteral("Briefly: "));
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("Local answer")));
        QVERIFY(m_log.contains(QStringLiteral("=> QAView.performTransform(Querying): ollama")));
        QCOMPARE(sentQueries("/api/chat"), QStringList{QStringLiteral("Briefly: Who answers?")});
    }

    // The Ollama address may carry a user name and password for a server behind a proxy: the request goes to the
    // address as given, and neither the log nor the error shows them.
    void theOllamaPasswordIsNeverShown_data()
    {
        QTest::addColumn<QString>("address"); // %1 stands for the port
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<QString>("errorStart");
        QTest::addColumn<int>("chatRequests");
        const QString notAnswering = QStringLiteral("Ollama at http://127.0.0.1:%1 ");
        const QString user = QStringLiteral("http://quill:hunter2@127.0.0.1:%1");
        QTest::newRow("server down") << user << false << notAnswering << 0;
        QTest::newRow("server answers an error") << user << true << notAnswering << 1;
        // Forms that are no valid address: the message quotes what was typed, less the password.
        const auto invalid = [](const char* shown) {
            return QStringLiteral("The Ollama address \"%1\" ").arg(QLatin1String(shown));
        };
        QTest::newRow("slash in the password")
            << QStringLiteral("http://quill:hun/ter2@127.0.0.1:%1") << true << invalid("http://127.0.0.1:%1") << 0;
        QTest::newRow("question mark in the password")
            << QStringLiteral("http://quill:hun?ter2@127.0.0.1:%1") << true << invalid("http://127.0.0.1:%1") << 0;
        QTest::newRow("hash in the password")
            << QStringLiteral("http://quill:hun#ter2@127.0.0.1:%1") << true << invalid("http://127.0.0.1:%1") << 0;
        QTest::newRow("one slash after the scheme")
            << QStringLiteral("http:/quill:hunter2@127.0.0.1:%1") << true << invalid("http:/127.0.0.1:%1") << 0;
        QTest::newRow("three slashes after the scheme")
            << QStringLiteral("http:///quill:hunter2@127.0.0.1:%1") << true << invalid("http:///127.0.0.1:%1") << 0;
        QTest::newRow("key in the query, no scheme")
            << QStringLiteral("localhost:%1?key=quill-hunter2") << true << invalid("localhost:%1") << 0;
    }
    void theOllamaPasswordIsNeverShown()
    {
        QFETCH(QString, address);
        QFETCH(bool, serverRuns);
        QFETCH(QString, errorStart);
        QFETCH(int, chatRequests);
        quint16 port = m_server.port();
        if (!serverRuns) {
            testing::FakeBackendServer gone;
            QVERIFY(gone.listen());
            port = gone.port();
        }
        m_server.failWith("/api/chat", 500);
        Fixture fixture(*this);
        fixture.settings.setOllamaEnabled(true);
        fixture.settings.setOllamaURL(address.arg(port));
        fixture.settings.setOllamaModel(QStringLiteral("llama2:latest"));
        fixture.settings.setModel(Model::ollama);
        fixture.query.performTransform(QStringLiteral("Who answers?"), QString());
        QTRY_VERIFY(!fixture.query.errorMessage().value_or(QString()).isEmpty());
        const QString error = *fixture.query.errorMessage();
        QVERIFY2(error.startsWith(errorStart.arg(port)), qPrintable(error));
        QVERIFY(!m_log.isEmpty());
        for (const QString& shown : m_log + QStringList{error})
            QVERIFY2(!shown.contains(QStringLiteral("hunter2")) && !shown.contains(QStringLiteral("quill")),
                     qPrintable(shown));
        QCOMPARE(m_server.requestsTo("/api/chat").size(), chatRequests);
    }

    // The question, the prompt and the answer are the user's: the log never holds them.
    void theLogHoldsNoContent()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        m_server.setChatPieces({QStringLiteral("secret answer")});
        fixture.query.performTransform(QStringLiteral("my private question"), QStringLiteral("my prompt: "));
        QTRY_COMPARE(fixture.query.message(), std::optional<QString>(QStringLiteral("secret answer")));
        for (const QString& line : std::as_const(m_log)) {
            QVERIFY2(!line.contains(QStringLiteral("private")) && !line.contains(QStringLiteral("my prompt")) &&
                         !line.contains(QStringLiteral("secret")),
                     qPrintable(line));
        }
    }
};

QTEST_MAIN(tst_QAQuery)
#include "tst_qa_query.moc"

#include "services/chat/ChatService.h"
#include "tests/support/RecordingWindowOpener.h"

#include "app/AppSettings.h"
#include "app/WindowOpener.h"
#include "services/clients/ChatReply.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillwork;
using quillwork::testing::FakeBackendServer;
using quillwork::testing::RouteBehaviour;

namespace {

using namespace std::chrono_literals;

enum class Backend { OpenAI, Gemini, Ollama };

struct Call {
    std::optional<QString> text;
    std::optional<NetworkError> error;
};

// What a caller of the service saw: its calls back and the handle's end.
struct Caller {
    QObject receiver;
    QList<Call> calls;
    int finishedCount = 0;
    std::optional<ChatTask::Outcome> outcome;
    QPointer<ChatTask> task;

    ChatTask::OnUpdate onUpdate()
    {
        return [this](const std::optional<QString>& text, const std::optional<NetworkError>& error) {
            calls.append({text, error});
        };
    }
    QStringList texts() const
    {
        QStringList all;
        for (const Call& call : calls)
            all.append(call.text.value_or(QStringLiteral("<none>")));
        return all;
    }
    int errorCount() const
    {
        return int(
            std::count_if(calls.cbegin(), calls.cend(), [](const Call& call) { return call.error.has_value(); }));
    }
};

Model modelOf(Backend backend)
{
    switch (backend) {
    case Backend::OpenAI:
        return Model::gpt35Turbo;
    case Backend::Gemini:
        return Model::geminiPro;
    case Backend::Ollama:
        return Model::ollama;
    }
    return Model::gpt35Turbo;
}

QByteArray chatPathOf(Backend backend, bool stream)
{
    switch (backend) {
    case Backend::OpenAI:
        return "/v1/chat/completions";
    case Backend::Gemini:
        return stream ? "/v1/models/gemini-1.0-pro:streamGenerateContent" : "/v1/models/gemini-1.0-pro:generateContent";
    case Backend::Ollama:
        return "/api/chat";
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Backend)

class ChatServiceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void requestBodies_data();
    void requestBodies();
    void failures_data();
    void failures();
    void failuresNameWhatToFix_data();
    void failuresNameWhatToFix();
    void timesOut_data();
    void timesOut();
    void streamWithoutItsEndFails_data();
    void streamWithoutItsEndFails();
    void keyNeverFollowsARedirectToAnotherHost_data();
    void keyNeverFollowsARedirectToAnotherHost();
    void redirectOnTheSameServerIsFollowed();
    void answerPastTheLengthCapFails();
    void unreachableOllamaStillGetsTheRequest();
    void unreachableServiceIsSaidInOurWords_data();
    void unreachableServiceIsSaidInOurWords();
    void logsTheOllamaQuery();
    void secondOllamaRequestSilencesTheFirst();
    void cancelStopsTheAnswerWithoutAnotherCall_data();
    void cancelStopsTheAnswerWithoutAnotherCall();
    void closedReceiverGetsNoLateCall();
    void withoutBackendOpensSettings();
    void emptyPromptDoesNothing();
    void invalidOllamaAddressFailsOnce();

private:
    void useBackend(Backend backend);
    void send(Caller& caller, Backend backend, bool stream, const QString& prompt = QStringLiteral("Say hello"));
    void makeService(std::chrono::milliseconds transferTimeout, std::chrono::milliseconds requestDeadline = 10min);

    std::unique_ptr<quillwork::testing::TemporarySettings> m_store;
    std::unique_ptr<FakeBackendServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<ChatService> m_service;
    testing::RecordingWindowOpener m_opener;
    QStringList m_log;
};

void ChatServiceTest::init()
{
    m_store = std::make_unique<quillwork::testing::TemporarySettings>();
    m_server = std::make_unique<FakeBackendServer>();
    QVERIFY(m_server->listen());
    m_network = std::make_unique<QNetworkAccessManager>();
    m_settings = std::make_unique<AppSettings>();
    makeService(5s);
    m_opener.opened.clear();
    m_opener.sections.clear();
    WindowOpener::install(&m_opener);
    m_log.clear();
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void ChatServiceTest::cleanup()
{
    vectorvault::setLogSink({});
    WindowOpener::install(nullptr);
    m_service.reset();
    m_settings.reset();
    m_network.reset();
    m_server.reset();
    m_store.reset();
}

void ChatServiceTest::makeService(std::chrono::milliseconds transferTimeout, std::chrono::milliseconds requestDeadline)
{
    m_service = std::make_unique<ChatService>(
        *m_network, *m_settings,
        ServiceEndpoints{m_server->baseUrl(), m_server->baseUrl(), transferTimeout, requestDeadline});
}

void ChatServiceTest::useBackend(Backend backend)
{
    switch (backend) {
    case Backend::OpenAI:
        m_settings->setOpenAIToken(QStringLiteral("sk-test-token"));
        break;
    case Backend::Gemini:
        m_settings->setGoogleGeminiToken(QStringLiteral("AIza-test-key"));
        break;
    case Backend::Ollama:
        m_settings->setOllamaEnabled(true);
        m_settings->setOllamaURL(m_server->baseUrl().toString());
        m_settings->setOllamaModel(QStringLiteral("llama2:latest"));
        break;
    }
}

void ChatServiceTest::send(Caller& caller, Backend backend, bool stream, const QString& prompt)
{
    caller.task = m_service->send(prompt, modelOf(backend), stream, &caller.receiver, caller.onUpdate());
    QVERIFY(caller.task);
    connect(caller.task, &ChatTask::finished, &caller.receiver, [&caller](ChatTask::Outcome outcome) {
        ++caller.finishedCount;
        caller.outcome = outcome;
    });
}

void ChatServiceTest::answers_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QByteArray>("rawAnswer"); // served in place of the answer built from the pieces
    QTest::addColumn<QStringList>("expected");

    const QStringList pieces{QStringLiteral("Hello"), QStringLiteral(" w\u00f6rld"), QStringLiteral(" \U0001F600")};
    const QStringList none;
    for (const auto& [name, backend] : {std::pair{"OpenAI", Backend::OpenAI}, std::pair{"Gemini", Backend::Gemini},
                                        std::pair{"Ollama", Backend::Ollama}}) {
        QTest::addRow("%s streamed", name) << backend << true << pieces << QByteArray() << pieces;
        QTest::addRow("%s one-shot", name)
            << backend << false << pieces << QByteArray() << QStringList{pieces.join("")};
    }
    QTest::newRow("OpenAI streamed, no pieces") << Backend::OpenAI << true << none << QByteArray() << none;
    QTest::newRow("Gemini streamed, no pieces") << Backend::Gemini << true << none << QByteArray() << none;
    QTest::newRow("Ollama streamed, no pieces") << Backend::Ollama << true << none << QByteArray() << none;
    QTest::newRow("Ollama one-shot, no pieces") << Backend::Ollama << false << none << QByteArray() << QStringList{""};
    QTest::newRow("OpenAI one-shot, no choices")
        << Backend::OpenAI << false << pieces << QByteArray(R"({"id":"x","choices":[]})") << QStringList{"<none>"};
    QTest::newRow("OpenAI one-shot, null content")
        << Backend::OpenAI << false << pieces
        << QByteArray(R"({"choices":[{"index":0,"message":{"role":"assistant","content":null}}]})")
        << QStringList{"<none>"};
    QTest::newRow("Gemini one-shot, no text")
        << Backend::Gemini << false << pieces << QByteArray(R"({"candidates":[{"content":{"parts":[]}}]})")
        << QStringList{"<none>"};
}

void ChatServiceTest::answers()
{
    QFETCH(Backend, backend);
    QFETCH(bool, stream);
    QFETCH(QStringList, pieces);
    QFETCH(QByteArray, rawAnswer);
    QFETCH(QStringList, expected);

    useBackend(backend);
    m_server->setChatPieces(pieces);
    if (!rawAnswer.isEmpty())
        m_server->setPage(chatPathOf(backend, stream), rawAnswer, "application/json");
    Caller caller;
    send(caller, backend, stream);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.outcome, ChatTask::Outcome::answered);
    QCOMPARE(caller.texts(), expected);
    QCOMPARE(caller.errorCount(), 0);
    QVERIFY(m_opener.opened.isEmpty());
    QTRY_VERIFY(caller.task.isNull()); // the handle cleans up after itself
}

void ChatServiceTest::requestBodies_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("authHeader");
    QTest::addColumn<QByteArray>("authValue");
    QTest::addColumn<QByteArray>("body");

    const QByteArray bearer = "Bearer sk-test-token";
    QTest::newRow("OpenAI one-shot")
        << Backend::OpenAI << false << QByteArray() << QByteArray("Authorization") << bearer
        << QByteArray(R"({"model":"gpt-3.5-turbo","messages":[{"role":"user","content":"Say \"hi\" \u00e9"}]})");
    QTest::newRow("OpenAI streamed")
        << Backend::OpenAI << true << QByteArray() << QByteArray("Authorization") << bearer
        << QByteArray(
               R"({"model":"gpt-3.5-turbo","messages":[{"role":"user","content":"Say \"hi\" \u00e9"}],"stream":true})");
    const QByteArray geminiBody = R"({"contents":[{"role":"user","parts":[{"text":"Say \"hi\" \u00e9"}]}]})";
    QTest::newRow("Gemini one-shot") << Backend::Gemini << false << QByteArray() << QByteArray("x-goog-api-key")
                                     << QByteArray("AIza-test-key") << geminiBody;
    QTest::newRow("Gemini streamed") << Backend::Gemini << true << QByteArray("alt=sse") << QByteArray("x-goog-api-key")
                                     << QByteArray("AIza-test-key") << geminiBody;
    // Ollama always streams and names its own model, whatever the caller's flag and model.
    const QByteArray ollamaBody =
        R"({"model":"llama2:latest","messages":[{"role":"user","content":"Say \"hi\" \u00e9","images":[]}],"stream":true})";
    QTest::newRow("Ollama one-shot") << Backend::Ollama << false << QByteArray() << QByteArray() << QByteArray()
                                     << ollamaBody;
    QTest::newRow("Ollama streamed") << Backend::Ollama << true << QByteArray() << QByteArray() << QByteArray()
                                     << ollamaBody;
}

void ChatServiceTest::requestBodies()
{
    QFETCH(Backend, backend);
    QFETCH(bool, stream);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, authHeader);
    QFETCH(QByteArray, authValue);
    QFETCH(QByteArray, body);

    useBackend(backend);
    m_settings->setTemperature(Temperature::highest); // must change nothing in any request
    Caller caller;
    send(caller, backend, stream, QStringLiteral("Say \"hi\" \u00e9"));
    QTRY_COMPARE(caller.finishedCount, 1);

    const auto requests = m_server->requestsTo(chatPathOf(backend, stream));
    QCOMPARE(requests.size(), 1);
    const auto& request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.query, query);
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    if (!authHeader.isEmpty())
        QCOMPARE(request.header(authHeader), authValue);
    QCOMPARE(request.jsonBody(), QJsonDocument::fromJson(body).object());
    QVERIFY(!request.body.contains("temperature"));
}

void ChatServiceTest::failures_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("behaviourJson");
    QTest::addColumn<QStringList>("piecesBeforeError");
    QTest::addColumn<int>("errorKind");
    QTest::addColumn<int>("httpStatus");

    const int http = int(NetworkError::Kind::Http);
    const int brokeOff = int(NetworkError::Kind::BrokeOff);
    const QStringList none;
    const QStringList hello{QStringLiteral("Hello")};
    for (const auto& [name, backend] : {std::pair{"OpenAI", Backend::OpenAI}, std::pair{"Gemini", Backend::Gemini},
                                        std::pair{"Ollama", Backend::Ollama}}) {
        for (const bool stream : {true, false}) {
            const char* mode = stream ? "streamed" : "one-shot";
            QTest::addRow("%s %s, 401", name, mode)
                << backend << stream << QByteArray(R"({"httpStatus":401})") << none << http << 401;
            QTest::addRow("%s %s, 500", name, mode)
                << backend << stream << QByteArray(R"({"httpStatus":500})") << none << http << 500;
        }
    }
    // The fake's OpenAI stream opens with a role-only event; "Hello" is the second. The events are about 170 bytes.
    QTest::newRow("OpenAI streamed, cut mid-event")
        << Backend::OpenAI << true << QByteArray(R"({"cutAtByte":400})") << hello << brokeOff << 0;
    QTest::newRow("OpenAI streamed, dropped")
        << Backend::OpenAI << true << QByteArray(R"({"dropAfterPieces":2})") << hello << brokeOff << 0;
    QTest::newRow("OpenAI one-shot, cut")
        << Backend::OpenAI << false << QByteArray(R"({"cutAtByte":40})") << none << brokeOff << 0;
    QTest::newRow("Gemini streamed, cut mid-event")
        << Backend::Gemini << true << QByteArray(R"({"cutAtByte":200})") << hello << brokeOff << 0;
    QTest::newRow("Ollama streamed, cut mid-line")
        << Backend::Ollama << true << QByteArray(R"({"cutAtByte":150})") << hello << brokeOff << 0;
    // Without streaming the pieces read so far are kept back: only the error arrives.
    QTest::newRow("Ollama one-shot, cut mid-line")
        << Backend::Ollama << false << QByteArray(R"({"cutAtByte":150})") << none << brokeOff << 0;
}

void ChatServiceTest::failures()
{
    QFETCH(Backend, backend);
    QFETCH(bool, stream);
    QFETCH(QByteArray, behaviourJson);
    QFETCH(QStringList, piecesBeforeError);
    QFETCH(int, errorKind);
    QFETCH(int, httpStatus);

    useBackend(backend);
    m_server->setBehaviour(chatPathOf(backend, stream),
                           RouteBehaviour::fromJson(QJsonDocument::fromJson(behaviourJson).object()));
    Caller caller;
    send(caller, backend, stream);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.outcome, ChatTask::Outcome::failed);
    QCOMPARE(caller.calls.size(), piecesBeforeError.size() + 1);
    QCOMPARE(caller.texts().mid(0, piecesBeforeError.size()), piecesBeforeError);
    const Call& last = caller.calls.last();
    QVERIFY(!last.text);
    QVERIFY(last.error);
    QCOMPARE(int(last.error->kind), errorKind);
    QCOMPARE(last.error->httpStatus, httpStatus);
    QVERIFY(!last.error->message.isEmpty());
    QVERIFY(!last.error->message.contains("sk-test-token"));
    // An answer that began says so, whichever back-end gave it and however it was cut.
    if (errorKind == int(NetworkError::Kind::BrokeOff))
        QVERIFY2(
            last.error->message.contains(QStringLiteral(" began to answer, but the answer broke off before its end")),
            qPrintable(last.error->message));
}

// Every caller gets the same words: which back-end failed and where in the settings it is fixed.
void ChatServiceTest::failuresNameWhatToFix_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QString>("expectedStart");
    QTest::addRow("OpenAI refuses the token")
        << Backend::OpenAI << 401 << "OpenAI refused the API token: check it in Settings → Tokens.";
    QTest::addRow("Gemini out of quota") << Backend::Gemini << 429
                                         << "Google Gemini refused the request: too many requests, or the account's "
                                            "quota is used up.";
    QTest::addRow("Ollama lacks the model")
        << Backend::Ollama << 404 << "Ollama at %1 does not have the chosen model: pull it with \"ollama pull\"";
    QTest::addRow("OpenAI's own trouble") << Backend::OpenAI << 503 << "OpenAI had a problem of its own";
}

void ChatServiceTest::failuresNameWhatToFix()
{
    QFETCH(Backend, backend);
    QFETCH(int, httpStatus);
    QFETCH(QString, expectedStart);
    useBackend(backend);
    m_server->failWith(chatPathOf(backend, false), httpStatus, R"({"error":{"message":"the server's words"}})");
    Caller caller;
    send(caller, backend, false);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.calls.size(), 1);
    const QString message = caller.calls.constFirst().error.value_or(NetworkError()).message;
    QVERIFY2(message.startsWith(expectedStart.replace(QStringLiteral("%1"), m_server->baseUrl().toString())),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("the server's words")), qPrintable(message));
}

// A stream that closes cleanly before its end marker is a cut answer, never a whole one.
void ChatServiceTest::streamWithoutItsEndFails_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("OpenAI without [DONE]")
        << Backend::OpenAI << QByteArray("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Hello\"}}]}\n\n")
        << QByteArray("text/event-stream");
    QTest::newRow("Gemini without a finish reason")
        << Backend::Gemini
        << QByteArray("data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"Hello\"}]}}]}\r\n\r\n")
        << QByteArray("text/event-stream");
    QTest::newRow("Ollama without its done line")
        << Backend::Ollama
        << QByteArray("{\"message\":{\"role\":\"assistant\",\"content\":\"Hello\"},\"done\":false}\n")
        << QByteArray("application/x-ndjson");
}

void ChatServiceTest::streamWithoutItsEndFails()
{
    QFETCH(Backend, backend);
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, contentType);

    useBackend(backend);
    m_server->setPage(chatPathOf(backend, true), stream, contentType);
    Caller caller;
    send(caller, backend, true);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.texts(), (QStringList{QStringLiteral("Hello"), QStringLiteral("<none>")}));
    QVERIFY(caller.calls.last().error);
    QCOMPARE(caller.calls.last().error->kind, NetworkError::Kind::BrokeOff);
    QVERIFY2(caller.calls.last().error->message.contains(QStringLiteral("the answer broke off before its end")),
             qPrintable(caller.calls.last().error->message));
}

void ChatServiceTest::keyNeverFollowsARedirectToAnotherHost_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QByteArray>("keyHeader");
    QTest::newRow("OpenAI") << Backend::OpenAI << QByteArray("Authorization");
    QTest::newRow("Gemini") << Backend::Gemini << QByteArray("x-goog-api-key");
}

void ChatServiceTest::keyNeverFollowsARedirectToAnotherHost()
{
    QFETCH(Backend, backend);
    QFETCH(QByteArray, keyHeader);
    FakeBackendServer other;
    QVERIFY(other.listen());
    QUrl elsewhere = other.url(QString::fromLatin1(chatPathOf(backend, false)));
    elsewhere.setHost(QStringLiteral("localhost"));
    useBackend(backend);
    m_server->setRedirect(chatPathOf(backend, false), elsewhere);
    Caller caller;
    send(caller, backend, false);
    QTRY_COMPARE(caller.finishedCount, 1);
    QVERIFY(caller.calls.last().error);
    QVERIFY(caller.calls.last().error->message.contains(QStringLiteral("redirected")));
    QVERIFY(!caller.calls.last().error->message.contains(QStringLiteral("test-")));
    QCOMPARE(m_server->requestsTo(chatPathOf(backend, false)).size(), 1);
    QVERIFY(m_server->requestsTo(chatPathOf(backend, false)).first().header(keyHeader).size() > 0);
    QCOMPARE(other.requests().size(), 0);
}

void ChatServiceTest::redirectOnTheSameServerIsFollowed()
{
    useBackend(Backend::OpenAI);
    m_server->setRedirect("/v1/chat/completions", m_server->url(QStringLiteral("/moved/v1/chat/completions")));
    m_server->setPage("/moved/v1/chat/completions", R"({"choices":[{"message":{"content":"Moved"}}]})",
                      "application/json");
    Caller caller;
    send(caller, Backend::OpenAI, false);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.texts(), QStringList{QStringLiteral("Moved")});
}

// An endless or huge answer is cut at the cap with an error, never taken whole.
void ChatServiceTest::answerPastTheLengthCapFails()
{
    useBackend(Backend::OpenAI);
    m_server->setChatPieces(QStringList(40, QString(8000, QLatin1Char('a'))));
    Caller caller;
    send(caller, Backend::OpenAI, true);
    QTRY_COMPARE(caller.finishedCount, 1);
    QVERIFY(caller.calls.last().error);
    QCOMPARE(caller.calls.last().error->kind, NetworkError::Kind::Decoding);
    QVERIFY(caller.calls.last().error->message.contains(QStringLiteral("longer than")));
    qsizetype received = 0;
    for (const Call& call : caller.calls)
        received += call.text.value_or(QString()).size();
    QVERIFY(received <= ChatReply::maximumAnswerLength);
    QVERIFY(received > 0);
}

// A server that falls silent meets the idle time-out; one that keeps sending a little and never ends, the overall one.
void ChatServiceTest::timesOut_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("behaviourJson");
    QTest::addColumn<QStringList>("piecesBeforeError");
    QTest::addColumn<bool>("idle");

    QTest::newRow("OpenAI one-shot, no answer")
        << Backend::OpenAI << false << QByteArray(R"({"stall":true})") << QStringList() << true;
    QTest::newRow("Gemini streamed, no answer")
        << Backend::Gemini << true << QByteArray(R"({"stall":true})") << QStringList() << true;
    QTest::newRow("OpenAI streamed, stalls mid-stream")
        << Backend::OpenAI << true << QByteArray(R"({"stallAfterPieces":2})") << QStringList{"Hello"} << true;
    QTest::newRow("Ollama one-shot, stalls mid-stream")
        << Backend::Ollama << false << QByteArray(R"({"stallAfterPieces":1})") << QStringList() << true;
    QTest::newRow("OpenAI streamed, an empty event every 100 ms")
        << Backend::OpenAI << true << QByteArray(R"({"idleTrickleMs":100})") << QStringList() << false;
    QTest::newRow("Gemini one-shot, a byte every 100 ms")
        << Backend::Gemini << false << QByteArray(R"({"idleTrickleMs":100})") << QStringList() << false;
    QTest::newRow("Ollama streamed, an empty line every 100 ms")
        << Backend::Ollama << true << QByteArray(R"({"idleTrickleMs":100})") << QStringList() << false;
}

void ChatServiceTest::timesOut()
{
    QFETCH(Backend, backend);
    QFETCH(bool, stream);
    QFETCH(QByteArray, behaviourJson);
    QFETCH(QStringList, piecesBeforeError);
    QFETCH(bool, idle);

    // Each row is given the one time-out it is to meet; the other is far away.
    if (idle)
        makeService(400ms, 10min);
    else
        makeService(10min, 1s);
    useBackend(backend);
    m_server->setBehaviour(chatPathOf(backend, stream),
                           RouteBehaviour::fromJson(QJsonDocument::fromJson(behaviourJson).object()));
    Caller caller;
    send(caller, backend, stream);
    QTRY_COMPARE_WITH_TIMEOUT(caller.finishedCount, 1, 30000);
    QCOMPARE(caller.texts().mid(0, piecesBeforeError.size()), piecesBeforeError);
    QCOMPARE(caller.calls.size(), piecesBeforeError.size() + 1);
    QCOMPARE(caller.calls.last().error->kind, NetworkError::Kind::TimedOut);
    const QString said = caller.calls.last().error->message;
    QVERIFY2(said.contains(idle ? QStringLiteral("The server did not answer in time.")
                                : QStringLiteral("The server did not finish its answer within 1 second,")),
             qPrintable(said));
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
}

void ChatServiceTest::unreachableOllamaStillGetsTheRequest()
{
    useBackend(Backend::Ollama);
    quint16 closedPort = 0;
    {
        FakeBackendServer gone;
        QVERIFY(gone.listen());
        closedPort = gone.port();
    }
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    m_settings->setOllamaURL(address);
    Caller caller;
    send(caller, Backend::Ollama, true);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.calls.size(), 1);
    QCOMPARE(caller.calls.first().error->kind, NetworkError::Kind::Transport);
    QCOMPARE(caller.calls.first().error->message,
             QStringLiteral("Ollama at %1 is not answering: is it running? Settings → Ollama").arg(address));
    QCOMPARE(m_log, QStringList{QStringLiteral("[CS] Querying Ollama llama2:latest chat at ") + address +
                                QStringLiteral("... reachable: false stream: true")});
}

// Nobody listens at the service's address: the message says so in the program's words, never in Qt's.
void ChatServiceTest::unreachableServiceIsSaidInOurWords_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OpenAI") << Backend::OpenAI
                            << "OpenAI cannot be reached: check your internet connection. (the server refused the "
                               "connection)";
    QTest::newRow("Gemini") << Backend::Gemini
                            << "Google Gemini cannot be reached: check your internet connection. (the server refused "
                               "the connection)";
    QTest::newRow("Ollama") << Backend::Ollama << "Ollama at %1 is not answering: is it running? Settings → Ollama";
}

void ChatServiceTest::unreachableServiceIsSaidInOurWords()
{
    QFETCH(Backend, backend);
    QFETCH(QString, expected);
    QUrl closed;
    {
        FakeBackendServer gone;
        QVERIFY(gone.listen());
        closed = gone.baseUrl();
    }
    m_service = std::make_unique<ChatService>(*m_network, *m_settings, ServiceEndpoints{closed, closed});
    useBackend(backend);
    m_settings->setOllamaURL(closed.toString());
    Caller caller;
    send(caller, backend, false);
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.calls.size(), 1);
    QCOMPARE(caller.calls.first().error.value_or(NetworkError()).message,
             expected.replace(QStringLiteral("%1"), closed.toString()));
}

void ChatServiceTest::logsTheOllamaQuery()
{
    useBackend(Backend::Ollama);
    Caller caller;
    send(caller, Backend::Ollama, false, QStringLiteral("a private prompt"));
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(m_log, QStringList{QStringLiteral("[CS] Querying Ollama llama2:latest chat at ") +
                                m_server->baseUrl().toString() + QStringLiteral("... reachable: true stream: false")});
    // The reachability check comes first, and the chat request is made after it.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->requests().at(0).path, QByteArray("/"));
    QCOMPARE(m_server->requests().at(1).path, QByteArray("/api/chat"));
}

void ChatServiceTest::secondOllamaRequestSilencesTheFirst()
{
    useBackend(Backend::Ollama);
    RouteBehaviour slow;
    slow.pieceDelayMs = 150;
    m_server->setBehaviour("/api/chat", slow);
    Caller first;
    send(first, Backend::Ollama, true);
    QTRY_COMPARE(first.calls.size(), 1);

    // Another caller (another window) starts an Ollama request, here without streaming.
    Caller second;
    send(second, Backend::Ollama, false);
    QTRY_COMPARE(first.finishedCount, 1);
    QCOMPARE(first.outcome, ChatTask::Outcome::superseded);
    QTRY_COMPARE(second.finishedCount, 1);
    QCOMPARE(second.outcome, ChatTask::Outcome::answered);
    QCOMPARE(first.texts(), QStringList{"Hello"});
    QCOMPARE(second.texts(), QStringList{"Hello from the fake back-end."});
    // Once the server has let go of every connection nothing more can come; what has come is delivered.
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(first.calls.size(), 1);
}

void ChatServiceTest::cancelStopsTheAnswerWithoutAnotherCall_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("behaviourJson");

    const QByteArray slow = R"({"pieceDelayMs":150})";
    QTest::newRow("OpenAI streamed") << Backend::OpenAI << true << slow;
    QTest::newRow("Gemini streamed") << Backend::Gemini << true << slow;
    QTest::newRow("Ollama streamed") << Backend::Ollama << true << slow;
    QTest::newRow("OpenAI one-shot") << Backend::OpenAI << false << QByteArray(R"({"stall":true})");
    QTest::newRow("Ollama one-shot") << Backend::Ollama << false << slow;
}

void ChatServiceTest::cancelStopsTheAnswerWithoutAnotherCall()
{
    QFETCH(Backend, backend);
    QFETCH(bool, stream);
    QFETCH(QByteArray, behaviourJson);

    useBackend(backend);
    m_server->setBehaviour(chatPathOf(backend, stream),
                           RouteBehaviour::fromJson(QJsonDocument::fromJson(behaviourJson).object()));
    Caller caller;
    send(caller, backend, stream);
    QTRY_COMPARE(m_server->requestsTo(chatPathOf(backend, stream)).size(), 1);
    if (stream)
        QTRY_COMPARE(caller.calls.size(), 1);
    const qsizetype callsBefore = caller.calls.size();

    caller.task->cancel();
    // The handle has finished before cancel() returned, and nothing of the request reaches the caller after it.
    QCOMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.outcome, ChatTask::Outcome::cancelled);
    QCOMPARE(caller.calls.size(), callsBefore);
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(caller.calls.size(), callsBefore);
    QCOMPARE(caller.finishedCount, 1);
}

void ChatServiceTest::closedReceiverGetsNoLateCall()
{
    useBackend(Backend::OpenAI);
    RouteBehaviour slow;
    slow.pieceDelayMs = 150;
    m_server->setBehaviour("/v1/chat/completions", slow);
    auto window = std::make_unique<QObject>();
    QStringList received;
    int finished = 0;
    int finishedToTheWindow = 0;
    QPointer<ChatTask> task =
        m_service->send(QStringLiteral("Say hello"), Model::gpt35Turbo, true, window.get(),
                        [&received](const std::optional<QString>& text, const std::optional<NetworkError>&) {
                            received.append(text.value_or(QString()));
                        });
    connect(task, &ChatTask::finished, this, [&finished](ChatTask::Outcome outcome) {
        QCOMPARE(outcome, ChatTask::Outcome::cancelled);
        ++finished;
    });
    // A window's own listener never runs on the half-destroyed window.
    connect(task, &ChatTask::finished, window.get(), [&finishedToTheWindow] { ++finishedToTheWindow; });
    QTRY_COMPARE(received.size(), 1);
    window.reset();
    QCOMPARE(finished, 1);
    QCOMPARE(finishedToTheWindow, 0);
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 1);
}

void ChatServiceTest::withoutBackendOpensSettings()
{
    m_settings->setOpenAIToken(QStringLiteral("not-a-key"));
    Caller caller;
    send(caller, Backend::OpenAI, true);
    QCOMPARE(caller.finishedCount, 0); // never before send() returned
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.outcome, ChatTask::Outcome::noBackEnd);
    QTRY_COMPARE(m_opener.opened, QStringList{"settings-window"});
    QCOMPARE(m_log, QStringList{"=> No keys found, show settings window."});
    QCoreApplication::processEvents();
    QVERIFY(caller.calls.isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    // With no back-end at all the window's own choice of tab holds; for one service, its token's tab.
    QCOMPARE(m_opener.sections, QStringList{QString()});
    QVERIFY(!ChatService::requireBackEnd(*m_settings, Provider::openai));
    QTRY_COMPARE(m_opener.sections, (QStringList{QString(), QStringLiteral("tokens")}));
    QCOMPARE(m_opener.opened, (QStringList{"settings-window", "settings-window"}));
}

void ChatServiceTest::emptyPromptDoesNothing()
{
    useBackend(Backend::OpenAI);
    Caller unasked;
    send(unasked, Backend::OpenAI, false, QString());
    QTRY_COMPARE(unasked.outcome, ChatTask::Outcome::notAsked);
    Caller caller;
    send(caller, Backend::OpenAI, false, QString());
    caller.task->cancel(); // a silent task stays silent, even when cancelled
    QCOMPARE(caller.finishedCount, 1);
    QVERIFY(unasked.calls.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(caller.calls.isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(m_log.isEmpty());
    QVERIFY(m_opener.opened.isEmpty());
}

void ChatServiceTest::invalidOllamaAddressFailsOnce()
{
    useBackend(Backend::Ollama);
    m_settings->setOllamaURL(QStringLiteral("localhost 11434"));
    Caller caller;
    send(caller, Backend::Ollama, true);
    QVERIFY(caller.calls.isEmpty()); // never inside send()
    QTRY_COMPARE(caller.finishedCount, 1);
    QCOMPARE(caller.calls.size(), 1);
    QCOMPARE(caller.calls.first().error->kind, NetworkError::Kind::InvalidAddress);
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_GUILESS_MAIN(ChatServiceTest)
#include "tst_chat_service.moc"

#include "tests/support/FakeBackendServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

#include <memory>

using quillwork::testing::FakeBackendServer;
using quillwork::testing::RouteBehaviour;

namespace {

struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int readyReadCount = 0;
};

} // namespace

class FakeBackendServerTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void routes_data();
    void routes();
    void recordsEveryRequest();
    void misbehaves_data();
    void misbehaves();
    void stalledRequestNeverAnswers();
    void anIdleTrickleKeepsTheConnectionBusyForEver();
    void piecesArriveApartWithADelay();
    void anHttpsClientMeetsAPlainHttpServer();
    void controlRoutesConfigureAndReport();
    void standaloneProgramPrintsItsPort();

private:
    Fetched fetch(const QByteArray& method, const QString& path, const QByteArray& body = {},
                  int transferTimeoutMs = 5000);

    QNetworkAccessManager m_network;
    std::unique_ptr<FakeBackendServer> m_server;
};

void FakeBackendServerTest::init()
{
    m_server = std::make_unique<FakeBackendServer>();
    QVERIFY(m_server->listen());
}

Fetched FakeBackendServerTest::fetch(const QByteArray& method, const QString& path, const QByteArray& body,
                                     int transferTimeoutMs)
{
    QNetworkRequest request(m_server->url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("x-goog-api-key", "AIza-test");
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
    Fetched fetched;
    connect(reply, &QNetworkReply::readyRead, this, [&fetched, reply] {
        ++fetched.readyReadCount;
        fetched.body += reply->readAll();
    });
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, transferTimeoutMs + 30000))
        qWarning("no answer");
    if (reply->isOpen())
        fetched.body += reply->readAll();
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    fetched.error = reply->error();
    reply->deleteLater();
    return fetched;
}

void FakeBackendServerTest::routes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("expectedBody");

    QTest::newRow("OpenAI chat") << QByteArray("POST") << "/v1/chat/completions" << QByteArray(R"({"model":"gpt-4"})")
                                 << 200 << QByteArray("application/json")
                                 << QByteArray(R"("content":"Hello from the fake back-end.")");
    QTest::newRow("OpenAI chat streamed")
        << QByteArray("POST") << "/v1/chat/completions" << QByteArray(R"({"model":"gpt-4","stream":true})") << 200
        << QByteArray("text/event-stream") << QByteArray("data: [DONE]\n\n");
    QTest::newRow("OpenAI embeddings") << QByteArray("POST") << "/v1/embeddings" << QByteArray(R"({"input":["a","b"]})")
                                       << 200 << QByteArray("application/json") << QByteArray(R"("index":1)");
    QTest::newRow("OpenAI transcription")
        << QByteArray("POST") << "/v1/audio/transcriptions" << QByteArray("x") << 200 << QByteArray("application/json")
        << QByteArray(R"({"text":"Transcribed by the fake back-end."})");
    QTest::newRow("Gemini") << QByteArray("POST") << "/v1/models/gemini-1.0-pro:generateContent" << QByteArray("{}")
                            << 200 << QByteArray("application/json")
                            << QByteArray(R"("text":"Hello from the fake back-end.")");
    QTest::newRow("Gemini streamed") << QByteArray("POST") << "/v1/models/gemini-1.0-pro:streamGenerateContent?alt=sse"
                                     << QByteArray("{}") << 200 << QByteArray("text/event-stream")
                                     << QByteArray(R"("text":" from"}],"role":"model"})");
    QTest::newRow("Ollama root") << QByteArray("GET") << "/" << QByteArray() << 200
                                 << QByteArray("text/plain; charset=utf-8") << QByteArray("Ollama is running");
    QTest::newRow("Ollama tags") << QByteArray("GET") << "/api/tags" << QByteArray() << 200
                                 << QByteArray("application/json") << QByteArray(R"("name":"llama2:latest")");
    QTest::newRow("Ollama chat") << QByteArray("POST") << "/api/chat" << QByteArray(R"({"model":"m"})") << 200
                                 << QByteArray("application/x-ndjson") << QByteArray(R"("done":true)");
    QTest::newRow("Ollama chat one-shot")
        << QByteArray("POST") << "/api/chat" << QByteArray(R"({"model":"m","stream":false})") << 200
        << QByteArray("application/json") << QByteArray(R"("content":"Hello from the fake back-end.")");
    QTest::newRow("Ollama embeddings") << QByteArray("POST") << "/api/embeddings" << QByteArray("{}") << 200
                                       << QByteArray("application/json")
                                       << QByteArray(R"({"embedding":[0.25,-0.5,0.125,1]})");
    QTest::newRow("version") << QByteArray("GET") << "/downloads/current" << QByteArray() << 200
                             << QByteArray("text/plain; charset=utf-8") << QByteArray("1");
    QTest::newRow("analytics") << QByteArray("POST") << "/v1/batch" << QByteArray("{}") << 200
                               << QByteArray("application/json") << QByteArray(R"({"success":true})");
    QTest::newRow("unknown") << QByteArray("GET") << "/nothing/here" << QByteArray() << 404
                             << QByteArray("application/json") << QByteArray(R"("code":404)");
}

void FakeBackendServerTest::routes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, expectedBody);

    const Fetched fetched = fetch(method, path, body);
    QCOMPARE(fetched.status, status);
    QCOMPARE(fetched.contentType, contentType);
    QVERIFY2(fetched.body.contains(expectedBody), fetched.body.constData());
}

void FakeBackendServerTest::recordsEveryRequest()
{
    m_server->setPage("/article", "<html><body>Page</body></html>");
    QCOMPARE(fetch("GET", QStringLiteral("/article")).body, QByteArray("<html><body>Page</body></html>"));
    fetch("POST", QStringLiteral("/v1/models/gemini-1.0-pro:streamGenerateContent?alt=sse"), R"({"a":1})");

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].method, QByteArray("POST"));
    QCOMPARE(requests[1].path, QByteArray("/v1/models/gemini-1.0-pro:streamGenerateContent"));
    QCOMPARE(requests[1].query, QByteArray("alt=sse"));
    QCOMPARE(requests[1].header("X-Goog-Api-Key"), QByteArray("AIza-test"));
    QCOMPARE(requests[1].jsonBody().value(QStringLiteral("a")).toInt(), 1);
    QCOMPARE(m_server->requestsTo("/article").size(), 1);
}

void FakeBackendServerTest::misbehaves_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("behaviourJson");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyStart");
    QTest::addColumn<int>("bodySize"); // -1: do not check

    const QByteArray firstLine =
        R"({"created_at":"2024-01-01T00:00:00.000000Z","done":false,"message":{"content":"Hello","role":"assistant"},"model":"m"})"
        "\n";
    QTest::newRow("401") << QByteArray("/api/chat") << QByteArray(R"({"httpStatus":401})") << true << 401
                         << QByteArray(R"({"error":)") << -1;
    QTest::newRow("500 with body") << QByteArray("/api/chat")
                                   << QByteArray(R"({"httpStatus":500,"errorBody":"{\"error\":\"boom\"}"})") << true
                                   << 500 << QByteArray(R"({"error":"boom"})") << -1;
    QTest::newRow("drop after one piece") << QByteArray("/api/chat") << QByteArray(R"({"dropAfterPieces":1})") << true
                                          << 200 << firstLine << int(firstLine.size());
    QTest::newRow("cut mid-event") << QByteArray("/api/chat") << QByteArray(R"({"cutAtByte":130})") << true << 200
                                   << firstLine << 130;
    QTest::newRow("cut one-shot answer") << QByteArray("/downloads/current") << QByteArray(R"({"cutAtByte":0})") << true
                                         << 200 << QByteArray() << 0;
}

void FakeBackendServerTest::misbehaves()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, behaviourJson);
    QFETCH(bool, failed);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyStart);
    QFETCH(int, bodySize);

    m_server->setBehaviour(path, RouteBehaviour::fromJson(QJsonDocument::fromJson(behaviourJson).object()));
    const bool get = path == "/downloads/current";
    const Fetched fetched = fetch(get ? "GET" : "POST", QString::fromLatin1(path), get ? "" : R"({"model":"m"})");
    QCOMPARE(fetched.error != QNetworkReply::NoError, failed);
    QCOMPARE(fetched.status, status);
    QVERIFY2(fetched.body.startsWith(bodyStart), fetched.body.constData());
    if (bodySize >= 0)
        QCOMPARE(fetched.body.size(), bodySize);
}

void FakeBackendServerTest::stalledRequestNeverAnswers()
{
    m_server->stall("/v1/chat/completions");
    const Fetched fetched = fetch("POST", QStringLiteral("/v1/chat/completions"), "{}", 300);
    QCOMPARE(fetched.error, QNetworkReply::OperationCanceledError);
    QCOMPARE(m_server->requests().size(), 1);
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
}

void FakeBackendServerTest::anIdleTrickleKeepsTheConnectionBusyForEver()
{
    m_server->setBehaviour("/v1/audio/transcriptions", RouteBehaviour::idleTrickle(20));
    QNetworkRequest request(m_server->url(QStringLiteral("/v1/audio/transcriptions")));
    // Far longer than the trickle's pauses, far shorter than the wait below.
    request.setTransferTimeout(1000);
    QNetworkReply* reply = m_network.post(request, QByteArray("{}"));
    QByteArray body;
    connect(reply, &QNetworkReply::readyRead, this, [&body, reply] { body += reply->readAll(); });
    QTRY_VERIFY_WITH_TIMEOUT(body.size() >= 150, 30000);
    QVERIFY(!reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(body, QByteArray(body.size(), '\n'));
    delete reply;
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
}

void FakeBackendServerTest::piecesArriveApartWithADelay()
{
    RouteBehaviour behaviour;
    behaviour.pieceDelayMs = 50;
    m_server->setBehaviour("/v1/chat/completions", behaviour);
    const Fetched fetched = fetch("POST", QStringLiteral("/v1/chat/completions"), R"({"stream":true})");
    QCOMPARE(fetched.error, QNetworkReply::NoError);
    QVERIFY(fetched.readyReadCount >= 3);
    QVERIFY(fetched.body.endsWith("data: [DONE]\n\n"));
}

// Like a plain http server, the fake answers a TLS hello at once with a 400, on which the client's TLS fails.
void FakeBackendServerTest::anHttpsClientMeetsAPlainHttpServer()
{
    QUrl address = m_server->url(QStringLiteral("/downloads/current"));
    address.setScheme(QStringLiteral("https"));
    QNetworkRequest request(address);
    request.setTransferTimeout(30000);
    // A manager of its own takes its TLS state with it when the test ends.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    QVERIFY(m_server->requests().isEmpty());
}

void FakeBackendServerTest::controlRoutesConfigureAndReport()
{
    const QByteArray config = R"({"chatPieces":["Only"],"versionText":"42",
        "pages":[{"path":"/page","body":"<p>x</p>"}],"routes":[{"path":"/api/tags","httpStatus":503}]})";
    QCOMPARE(fetch("POST", QStringLiteral("/_fake/configure"), config).status, 200);
    QCOMPARE(fetch("GET", QStringLiteral("/downloads/current")).body, QByteArray("42"));
    QCOMPARE(fetch("GET", QStringLiteral("/page")).body, QByteArray("<p>x</p>"));
    QCOMPARE(fetch("GET", QStringLiteral("/api/tags")).status, 503);
    QVERIFY(fetch("POST", QStringLiteral("/api/chat"), R"({"stream":false})").body.contains(R"("content":"Only")"));

    const QJsonArray recorded = QJsonDocument::fromJson(fetch("GET", QStringLiteral("/_fake/requests")).body).array();
    QCOMPARE(recorded.size(), 4);
    QCOMPARE(recorded[3].toObject().value(QStringLiteral("body")).toString(), QStringLiteral(R"({"stream":false})"));

    fetch("POST", QStringLiteral("/_fake/reset"));
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(fetch("GET", QStringLiteral("/api/tags")).status, 200);
}

void FakeBackendServerTest::standaloneProgramPrintsItsPort()
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork_fake_backend"));
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY(program.canReadLine());
    const quint16 port = quint16(program.readLine().trimmed().toUInt());
    QVERIFY(port > 0);

    QNetworkReply* reply =
        m_network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/tags").arg(port))));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
    QVERIFY(reply->readAll().contains("llama2:latest"));
    reply->deleteLater();
    program.terminate();
    QVERIFY(program.waitForFinished());
}

QTEST_GUILESS_MAIN(FakeBackendServerTest)
#include "tst_fake_backend_server.moc"

#include "tests/support/FakeBackendServer.h"

#include "tests/support/FakeGeminiAnswers.h"
#include "tests/support/FakeHttpConnection.h"
#include "tests/support/FakeOllamaAnswers.h"
#include "tests/support/FakeOpenAIAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <algorithm>

namespace quillwork::testing {

FakeBackendServer::FakeBackendServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeBackendServer::acceptConnections);
}

FakeBackendServer::~FakeBackendServer()
{
    // Stalled connections close with the server, so a client still waiting sees the connection end.
    m_server.close();
}

bool FakeBackendServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 FakeBackendServer::port() const
{
    return m_server.serverPort();
}

QUrl FakeBackendServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl FakeBackendServer::url(const QString& path) const
{
    return QUrl(baseUrl().toString() + path);
}

FakeBackendAnswers& FakeBackendServer::answers()
{
    return m_answers;
}

void FakeBackendServer::setChatPieces(const QStringList& pieces)
{
    m_answers.chatPieces = pieces;
}

void FakeBackendServer::setEmbedding(const QList<float>& vector)
{
    m_answers.embedding = vector;
}

void FakeBackendServer::setOllamaModels(const QStringList& names)
{
    m_answers.ollamaModels = names;
}

void FakeBackendServer::setTranscription(const QString& text)
{
    m_answers.transcription = text;
}

void FakeBackendServer::setVersionText(const QByteArray& text)
{
    m_answers.versionText = text;
}

void FakeBackendServer::setPage(const QByteArray& path, const QByteArray& body, const QByteArray& contentType,
                                int status)
{
    setPage(path, FakePage{status, contentType, body});
}

void FakeBackendServer::setPage(const QByteArray& path, const FakePage& page)
{
    m_answers.pages.insert(path, page);
}

void FakeBackendServer::setRedirect(const QByteArray& path, const QUrl& target, int status)
{
    m_answers.pages.insert(path, FakePage{status, "text/plain", "moved", target.toEncoded()});
}

void FakeBackendServer::setBehaviour(const QByteArray& path, const RouteBehaviour& behaviour)
{
    m_behaviours.insert(path, behaviour);
}

void FakeBackendServer::failWith(const QByteArray& path, int httpStatus, const QByteArray& body)
{
    RouteBehaviour behaviour;
    behaviour.httpStatus = httpStatus;
    behaviour.errorBody = body;
    setBehaviour(path, behaviour);
}

void FakeBackendServer::stall(const QByteArray& path)
{
    RouteBehaviour behaviour;
    behaviour.stall = true;
    setBehaviour(path, behaviour);
}

void FakeBackendServer::endStalls()
{
    for (RouteBehaviour& behaviour : m_behaviours)
        behaviour.stall = false;
    for (FakeHttpConnection* connection : findChildren<FakeHttpConnection*>())
        connection->endStall();
}

void FakeBackendServer::clearBehaviours()
{
    m_behaviours.clear();
}

void FakeBackendServer::configure(const QJsonObject& config)
{
    m_answers.apply(config);
    for (const auto& value : config.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject route = value.toObject();
        setBehaviour(route.value(QStringLiteral("path")).toString().toUtf8(), RouteBehaviour::fromJson(route));
    }
}

void FakeBackendServer::reset()
{
    m_answers = FakeBackendAnswers();
    m_behaviours.clear();
    m_requests.clear();
}

QList<RecordedRequest> FakeBackendServer::requests() const
{
    return m_requests;
}

QList<RecordedRequest> FakeBackendServer::requestsTo(const QByteArray& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeBackendServer::clearRequests()
{
    m_requests.clear();
}

int FakeBackendServer::openConnectionCount() const
{
    return m_openConnections;
}

void FakeBackendServer::acceptConnections()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* connection = new FakeHttpConnection(socket, this);
        ++m_openConnections;
        connect(connection, &FakeHttpConnection::requestReceived, this,
                [this, connection](const RecordedRequest& request) { answer(connection, request); });
        connect(connection, &FakeHttpConnection::closed, this, [this] {
            --m_openConnections;
            Q_EMIT connectionClosed();
        });
    }
}

void FakeBackendServer::answer(FakeHttpConnection* connection, const RecordedRequest& received)
{
    // Asked as a proxy for one of its own addresses, it answers as itself; any other address is a path of its own.
    RecordedRequest request = received;
    if (const QByteArray own = baseUrl().toEncoded(); request.path.startsWith(own + '/'))
        request.path = request.path.mid(own.size());
    if (request.path.startsWith("/_fake/")) {
        connection->respond(controlAnswer(request), {});
        return;
    }
    m_requests.append(request);
    RouteBehaviour behaviour = m_behaviours.value(request.path);
    if (const auto page = m_answers.pages.constFind(request.path); page != m_answers.pages.cend())
        behaviour.pieceDelayMs = std::max(behaviour.pieceDelayMs, page->trickleMs);
    const FakeResponse response = behaviour.httpStatus != 0
                                      ? FakeResponse::error(behaviour.httpStatus, behaviour.errorBody)
                                      : routeAnswer(request);
    connection->respond(response, behaviour);
    Q_EMIT requestReceived(request);
}

FakeResponse FakeBackendServer::controlAnswer(const RecordedRequest& request)
{
    if (request.path == "/_fake/requests") {
        QJsonArray recorded;
        for (const RecordedRequest& each : m_requests)
            recorded.append(each.toJson());
        return FakeResponse::text(QJsonDocument(recorded).toJson(QJsonDocument::Compact), "application/json");
    }
    if (request.path == "/_fake/configure") {
        configure(request.jsonBody());
        return FakeResponse::json({{QStringLiteral("configured"), true}});
    }
    if (request.path == "/_fake/reset") {
        reset();
        return FakeResponse::json({{QStringLiteral("reset"), true}});
    }
    return FakeResponse::error(404);
}

FakeResponse FakeBackendServer::routeAnswer(const RecordedRequest& request) const
{
    const auto page = m_answers.pages.constFind(request.path);
    if (page != m_answers.pages.cend()) {
        FakeResponse response = FakeResponse::text(page->body, page->contentType, page->status);
        response.location = page->location;
        if (page->trickleMs > 0) {
            response.pieces.clear();
            for (const char byte : page->body)
                response.pieces.append(QByteArray(1, byte));
            response.streamed = true;
        }
        return response;
    }
    const QByteArray& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (post && path == "/v1/chat/completions")
        return FakeOpenAIAnswers::chatCompletion(request, m_answers);
    if (post && path == "/v1/embeddings")
        return FakeOpenAIAnswers::embeddings(request, m_answers);
    if (post && path == "/v1/audio/transcriptions")
        return FakeOpenAIAnswers::transcription(m_answers);
    if (post && path.startsWith("/v1/models/") && path.endsWith(":generateContent"))
        return FakeGeminiAnswers::generateContent(m_answers);
    if (post && path.startsWith("/v1/models/") && path.endsWith(":streamGenerateContent") &&
        request.query.split('&').contains("alt=sse"))
        return FakeGeminiAnswers::streamGenerateContent(m_answers);
    if (get && path == "/")
        return FakeOllamaAnswers::root();
    if (get && path == "/api/tags")
        return FakeOllamaAnswers::tags(m_answers);
    if (post && path == "/api/chat")
        return FakeOllamaAnswers::chat(request, m_answers);
    if (post && path == "/api/embeddings")
        return FakeOllamaAnswers::embeddings(m_answers);
    if (get && path == "/downloads/current")
        return FakeResponse::text(m_answers.versionText, "text/plain; charset=utf-8");
    if (post && path == "/v1/batch")
        return FakeResponse::json({{QStringLiteral("success"), true}});
    return FakeResponse::error(404);
}

} // namespace quillwork::testing

#pragma once

#include "tests/support/FakeBackendAnswers.h"
#include "tests/support/FakeResponse.h"
#include "tests/support/RecordedRequest.h"
#include "tests/support/RouteBehaviour.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace quillwork::testing {

class FakeHttpConnection;

// A loopback HTTP server that stands in for every remote service Quillwork talks to. Use it in-process from a
// QtTest (it runs on the test's event loop) or as the standalone program "quillwork_fake_backend", which prints
// its port on the first line of standard output and is driven through the control routes below.
//
// Routes (every answer closes its connection):
//   OpenAI   POST /v1/chat/completions     JSON, or server-sent events ending in "data: [DONE]" when the body
//                                          has "stream": true (a role-only first chunk, one chunk per piece,
//                                          an empty chunk with finish_reason "stop")
//            POST /v1/embeddings           one vector per input text
//            POST /v1/audio/transcriptions {"text": transcription}
//   Gemini   POST /v1/models/<model>:generateContent                JSON
//            POST /v1/models/<model>:streamGenerateContent?alt=sse  server-sent events (CRLF), one per piece
//            (the key is expected in the "x-goog-api-key" header; the fake records it and does not check it)
//   Ollama   GET  /                        "Ollama is running"
//            GET  /api/tags                the installed models
//            POST /api/chat                JSON lines, one per piece and a closing "done": true line
//                                          (one object when the body has "stream": false)
//            POST /api/embeddings          {"embedding": [...]}
//   Site     GET  /downloads/current       the version text (text/plain)
//   Analytics POST /v1/batch               {"success": true}
//   Pages    any method on a path given to setPage: that page, in place of any built-in route there (also
//            a redirect given to setRedirect); the page's type, if any, in its Content-Type header
//
// As a proxy it answers a request for one of its own addresses as itself, and takes any other whole address
// ("http://203.0.113.7/page") as a path.
//   Anything else: 404 with a JSON error. Bytes that are no HTTP request (an https client's TLS hello) get a 400
//   at once, unrecorded, as from a plain http server.
//
// Control routes (not recorded), for the standalone program:
//   GET  /_fake/requests    the recorded requests as a JSON array (see RecordedRequest::toJson)
//   POST /_fake/configure   a JSON object: the keys of FakeBackendAnswers::apply, plus "routes": a list of
//                           {"path": ..., RouteBehaviour keys...}
//   POST /_fake/reset       forget requests, answers and behaviours
//
// Misbehaviour is set per path (the path without its query, e.g. "/api/chat") with setBehaviour.
class FakeBackendServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeBackendServer)

public:
    explicit FakeBackendServer(QObject* parent = nullptr);
    ~FakeBackendServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>", the base address to hand to a client under test.
    QUrl baseUrl() const;
    // The base address with a path, e.g. url("/downloads/current").
    QUrl url(const QString& path) const;

    // The answers, to change in place.
    FakeBackendAnswers& answers();
    void setChatPieces(const QStringList& pieces);
    void setEmbedding(const QList<float>& vector);
    void setOllamaModels(const QStringList& names);
    void setTranscription(const QString& text);
    void setVersionText(const QByteArray& text);
    void setPage(const QByteArray& path, const QByteArray& body,
                 const QByteArray& contentType = "text/html; charset=utf-8", int status = 200);
    void setPage(const QByteArray& path, const FakePage& page);
    // Answers any method on the path with a redirect to the target.
    void setRedirect(const QByteArray& path, const QUrl& target, int status = 307);

    void setBehaviour(const QByteArray& path, const RouteBehaviour& behaviour);
    // Shorthands for setBehaviour.
    void failWith(const QByteArray& path, int httpStatus, const QByteArray& body = {});
    void stall(const QByteArray& path);
    // Stops every stall: requests held by one get their answers now, and later ones at once.
    void endStalls();
    void clearBehaviours();

    // Applies a configuration in the form of the "/_fake/configure" control route.
    void configure(const QJsonObject& config);
    // Back to the defaults: no requests, default answers, no misbehaviour.
    void reset();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QByteArray& path) const;
    void clearRequests();
    // Connections the server holds open at this moment (stalled ones included).
    int openConnectionCount() const;

Q_SIGNALS:
    void requestReceived(const quillwork::testing::RecordedRequest& request);
    // A connection ended, by the client (cancelled, timed out) or by the server.
    void connectionClosed();

private:
    void acceptConnections();
    void answer(FakeHttpConnection* connection, const RecordedRequest& request);
    FakeResponse controlAnswer(const RecordedRequest& request);
    FakeResponse routeAnswer(const RecordedRequest& request) const;

    QTcpServer m_server;
    FakeBackendAnswers m_answers;
    QHash<QByteArray, RouteBehaviour> m_behaviours;
    QList<RecordedRequest> m_requests;
    int m_openConnections = 0;
};

} // namespace quillwork::testing

#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A loopback HTTP/1.0 server that answers each path with a fixed response, or never (to test time-outs). As a
// proxy it answers each whole address ("http://example.com/page") given as a path.
class CannedHttpServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CannedHttpServer)

public:
    struct Response {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        bool stall = false;
        QByteArray location = {}; // a Location header, for redirects
        int trickleMs = 0;        // when set, the body goes out one byte at a time with this pause before each
    };

    explicit CannedHttpServer(QObject* parent = nullptr);

    void answer(const QString& path, Response response) { m_responses.insert(path, std::move(response)); }
    QUrl url(const QString& path) const;
    int requestCount() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    int m_requests = 0;
};

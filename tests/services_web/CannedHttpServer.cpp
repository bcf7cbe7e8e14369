#include "CannedHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

CannedHttpServer::CannedHttpServer(QObject* parent)
    : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl CannedHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void CannedHttpServer::serve(QTcpSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) {
        return;
    }
    ++m_requests;
    QString path = QString::fromLatin1(request.split(' ').value(1));
    // Asked as a proxy for one of its own addresses, it answers as itself.
    if (const QString own = url(QString()).toString(); path.startsWith(own)) {
        path = path.mid(own.size());
    }
    const auto found = m_responses.constFind(path);
    const Response response = found != m_responses.cend() ? *found : Response{404, "text/plain", "not found"};
    if (response.stall) {
        return;
    }
    QByteArray head = "HTTP/1.0 " + QByteArray::number(response.status) + " Canned\r\n";
    if (!response.contentType.isEmpty()) {
        head += "Content-Type: " + response.contentType + "\r\n";
    }
    if (!response.location.isEmpty()) {
        head += "Location: " + response.location + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    if (response.trickleMs <= 0) {
        socket->write(head + response.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(head);
    auto* trickle = new QTimer(socket);
    connect(trickle, &QTimer::timeout, socket, [socket, body = response.body, sent = qsizetype(0)]() mutable {
        if (sent < body.size()) {
            socket->write(body.mid(sent++, 1));
        } else {
            socket->disconnectFromHost();
        }
    });
    trickle->start(response.trickleMs);
}

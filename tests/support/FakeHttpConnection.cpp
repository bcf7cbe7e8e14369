#include "tests/support/FakeHttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

#include <cctype>

namespace quillwork::testing {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FakeHttpConnection::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        Q_EMIT closed();
        deleteLater();
    });
}

void FakeHttpConnection::readRequest()
{
    m_buffer += m_socket->readAll();
    if (m_requestRead)
        return;
    // Bytes that cannot start a request line (a TLS hello, say) get a 400 at once, as a plain http server answers an
    // https client: the client's TLS then fails on a reply that is no TLS.
    if (!m_buffer.isEmpty() && !std::isupper(static_cast<unsigned char>(m_buffer.front()))) {
        m_requestRead = true;
        respond(FakeResponse::text("not an HTTP request\n", "text/plain", 400), {});
        return;
    }
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype queryStart = target.indexOf('?');
    request.path = queryStart < 0 ? target : target.left(queryStart);
    request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
    }
    const qsizetype bodyLength = request.header("content-length").toLongLong();
    if (m_buffer.size() < headEnd + 4 + bodyLength)
        return;
    request.body = m_buffer.mid(headEnd + 4, bodyLength);
    m_requestRead = true;
    Q_EMIT requestReceived(request);
}

void FakeHttpConnection::respond(const FakeResponse& response, const RouteBehaviour& behaviour)
{
    m_response = response;
    m_behaviour = behaviour;
    if (m_behaviour.stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' ' + reasonPhrase(m_response.status) +
                      "\r\nConnection: close\r\n";
    // A page may come without a type, as some servers send them.
    if (!m_response.contentType.isEmpty())
        head += "Content-Type: " + m_response.contentType + "\r\n";
    // Streams too are sent with their length, not chunked: Qt reports a connection closed before the end of a
    // chunked body as a normal end when the close comes right after a whole chunk, and a cut must be an error.
    if (m_response.streamed)
        head += "Cache-Control: no-cache\r\n";
    if (!m_response.location.isEmpty())
        head += "Location: " + m_response.location + "\r\n";
    if (m_behaviour.idleTrickleMs > 0) {
        // No length: the body lasts until the connection closes, which the server never does.
        m_socket->write(head + "\r\n");
        auto* trickle = new QTimer(this);
        connect(trickle, &QTimer::timeout, this, [this] { m_socket->write("\n"); });
        trickle->start(m_behaviour.idleTrickleMs);
        return;
    }
    head += "Content-Length: " + QByteArray::number(m_response.pieces.join().size()) + "\r\n\r\n";
    m_socket->write(head);
    writeNextPiece();
}

void FakeHttpConnection::endStall()
{
    if (!m_behaviour.stall)
        return;
    RouteBehaviour behaviour = m_behaviour;
    behaviour.stall = false;
    respond(m_response, behaviour);
}

void FakeHttpConnection::writeNextPiece()
{
    if (m_nextPiece == m_behaviour.dropAfterPieces) {
        drop();
        return;
    }
    if (m_nextPiece == m_behaviour.stallAfterPieces) {
        m_socket->flush();
        return;
    }
    if (m_nextPiece == m_response.pieces.size()) {
        drop();
        return;
    }
    if (!writeBody(m_response.pieces[m_nextPiece++]))
        return;
    m_socket->flush();
    if (m_behaviour.pieceDelayMs > 0 && m_nextPiece < m_response.pieces.size())
        QTimer::singleShot(m_behaviour.pieceDelayMs, this, &FakeHttpConnection::writeNextPiece);
    else
        writeNextPiece();
}

bool FakeHttpConnection::writeBody(const QByteArray& bytes)
{
    const bool cut = m_behaviour.cutAtByte >= 0 && m_bodyBytesSent + bytes.size() > m_behaviour.cutAtByte;
    const QByteArray sent = cut ? bytes.left(m_behaviour.cutAtByte - m_bodyBytesSent) : bytes;
    m_socket->write(sent);
    m_bodyBytesSent += sent.size();
    if (cut)
        drop();
    return !cut;
}

void FakeHttpConnection::drop()
{
    m_socket->flush();
    m_socket->disconnectFromHost();
}

} // namespace quillwork::testing

#pragma once

#include "tests/support/FakeResponse.h"
#include "tests/support/RecordedRequest.h"
#include "tests/support/RouteBehaviour.h"

#include <QObject>

class QTcpSocket;

namespace quillwork::testing {

// One client connection of the fake back-end: reads one request, then writes the answer it is given, misbehaving
// as told. Every answer closes the connection, so each request arrives on a connection of its own.
class FakeHttpConnection final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeHttpConnection)

public:
    // Takes ownership of the socket.
    FakeHttpConnection(QTcpSocket* socket, QObject* parent);

    void respond(const FakeResponse& response, const RouteBehaviour& behaviour);
    // Writes the answer held back by a stall, misbehaving otherwise as told.
    void endStall();

Q_SIGNALS:
    void requestReceived(const quillwork::testing::RecordedRequest& request);
    // The client or the server closed the connection; the object deletes itself afterwards.
    void closed();

private:
    void readRequest();
    void writeNextPiece();
    // Writes body bytes up to the cut, if any; false when the cut was reached.
    bool writeBody(const QByteArray& bytes);
    void drop();

    QTcpSocket* m_socket;
    QByteArray m_buffer;
    bool m_requestRead = false;
    FakeResponse m_response;
    RouteBehaviour m_behaviour;
    qsizetype m_nextPiece = 0;
    qint64 m_bodyBytesSent = 0;
};

} // namespace quillwork::testing

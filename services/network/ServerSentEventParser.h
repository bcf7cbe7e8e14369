#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quillwork {

// Reads a server-sent event stream as it arrives, in pieces cut anywhere (inside a line ending, a field name or a
// multi-byte character): lines end in CRLF, LF or CR; an empty line ends an event; "data" lines are joined with
// line feeds; comments and other fields are skipped. An event cut off at the end of the stream is dropped.
class ServerSentEventParser final {
public:
    // The data of every event that the bytes complete, in order.
    QList<QByteArray> feed(QByteArrayView bytes);

private:
    void endLine(QList<QByteArray>& events);

    QByteArray m_line;
    QByteArray m_data;
    bool m_hasData = false;
    bool m_skipLineFeed = false; // the last byte was a CR, so an LF right after it ends no further line
};

} // namespace quillwork

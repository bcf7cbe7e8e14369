#include "services/network/ServerSentEventParser.h"

namespace quillwork {

QList<QByteArray> ServerSentEventParser::feed(QByteArrayView bytes)
{
    QList<QByteArray> events;
    for (const char byte : bytes) {
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (byte == '\n')
                continue;
        }
        if (byte == '\r' || byte == '\n') {
            m_skipLineFeed = byte == '\r';
            endLine(events);
        } else {
            m_line.append(byte);
        }
    }
    return events;
}

void ServerSentEventParser::endLine(QList<QByteArray>& events)
{
    const QByteArray line = std::exchange(m_line, {});
    if (line.isEmpty()) {
        if (m_hasData)
            events.append(std::exchange(m_data, {}));
        m_hasData = false;
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    if (field != "data")
        return;
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (m_hasData)
        m_data.append('\n');
    m_data.append(value);
    m_hasData = true;
}

} // namespace quillwork

#include "services/network/JsonLinesParser.h"

namespace quillwork {

QList<QByteArray> JsonLinesParser::feed(QByteArrayView bytes)
{
    m_pending.append(bytes);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        keepLine(m_pending.mid(start, end - start), lines);
        start = end + 1;
    }
    m_pending.remove(0, start);
    return lines;
}

QList<QByteArray> JsonLinesParser::finish()
{
    QList<QByteArray> lines;
    keepLine(std::exchange(m_pending, {}), lines);
    return lines;
}

void JsonLinesParser::keepLine(QByteArray line, QList<QByteArray>& lines)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (!line.trimmed().isEmpty())
        lines.append(line);
}

} // namespace quillwork

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quillwork {

// Reads a stream of JSON lines (one JSON value a line, as Ollama streams its answers) in pieces cut anywhere.
// Blank lines are skipped and a CR before the LF is dropped.
class JsonLinesParser final {
public:
    // Every line that the bytes complete, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // At the end of the stream: the last line when it had no line feed, or nothing.
    QList<QByteArray> finish();

private:
    static void keepLine(QByteArray line, QList<QByteArray>& lines);

    QByteArray m_pending;
};

} // namespace quillwork

#pragma once

#include <QByteArray>
#include <QList>

// Ways to cut one stream into the pieces a network delivers: whole, one byte at a time, and cut once at every
// position (through line endings, field names and multi-byte characters alike).
inline QList<QList<QByteArray>> streamSplits(const QByteArray& stream)
{
    QList<QList<QByteArray>> splits{{stream}};
    QList<QByteArray> bytes;
    for (const char byte : stream)
        bytes.append(QByteArray(1, byte));
    splits.append(bytes);
    for (qsizetype cut = 1; cut < stream.size(); ++cut)
        splits.append({stream.left(cut), stream.mid(cut)});
    return splits;
}

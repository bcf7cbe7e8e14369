#include "memory/ChunkRecord.h"

#include <QCryptographicHash>

namespace quillwork {

QString chunkId(const QString& storedText)
{
    return QStringLiteral("chunk_") +
           QString::fromLatin1(QCryptographicHash::hash(storedText.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString storedChunkText(const QString& chunk)
{
    qsizetype begin = 0;
    qsizetype end = chunk.size();
    while (begin < end && chunk.at(begin) == QLatin1Char('\n')) {
        ++begin;
    }
    while (end > begin && chunk.at(end - 1) == QLatin1Char('\n')) {
        --end;
    }
    return chunk.sliced(begin, end - begin);
}

QMap<QString, QString> chunkMetadata(const QString& url, const QString& source, const QDateTime& created,
                                     const QString& model, const QString& provider)
{
    return {
        {QStringLiteral("url"), url},
        {QStringLiteral("source"), source},
        {QStringLiteral("created"), created.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("model"), model},
        {QStringLiteral("provider"), provider},
    };
}

} // namespace quillwork

#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

namespace quillwork {

// The id of a stored chunk: "chunk_" and the lower-case hexadecimal SHA-256 of its UTF-8 text.
QString chunkId(const QString& storedText);

// The text a chunk is stored with: the splitter's chunk without the line feeds at its ends.
QString storedChunkText(const QString& chunk);

// The metadata of a stored chunk: "url", "source", "created" (ISO 8601 in UTC, whole seconds, "Z"), "model" and
// "provider".
QMap<QString, QString> chunkMetadata(const QString& url, const QString& source, const QDateTime& created,
                                     const QString& model, const QString& provider);

} // namespace quillwork

#include "vectorvault/stores/MemoryFile.h"

#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/RecordFraming.h"
#include "vectorvault/stores/RecordStream.h"
#include "vectorvault/stores/XzCodec.h"

#include "vectorvault/VectorvaultError.h"

#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vectorvault {
namespace {

// Consecutive runs of records are encoded and decoded side by side; this many runs keep every core busy.
constexpr qsizetype runCount = 64;
// The decompressed body is decoded in pieces of this size while the rest is still being decompressed.
constexpr qsizetype bodyPiece = 4 << 20;

} // namespace

QByteArray MemoryFile::encode(const QList<SimilarityIndex::IndexItem>& items)
{
    // Consecutive runs of records are encoded side by side while the compressor takes the finished ones in order.
    const qsizetype count = std::max<qsizetype>(1, std::min(items.size(), runCount));
    QList<QFuture<QByteArray>> runs;
    for (qsizetype run = 0; run < count; ++run) {
        runs.append(
            QtConcurrent::run([&items, begin = items.size() * run / count, end = items.size() * (run + 1) / count] {
                QByteArray body;
                for (qsizetype i = begin; i < end; ++i) {
                    const qsizetype field = RecordFraming::beginRecord(body);
                    IndexItemJson::append(body, items.at(i));
                    RecordFraming::endRecord(body, field);
                }
                return body;
            }));
    }
    try {
        return XzCodec::compress(count, [&runs](qsizetype run) {
            runs[run].waitForFinished(); // rethrows a failed run's error, which result() alone may miss
            return runs[run].result();
        });
    } catch (...) {
        // The runs read `items`: none may outlive this call.
        for (QFuture<QByteArray>& run : runs) {
            try {
                run.waitForFinished();
            } catch (...) {
                // Its error, if any, is not the one reported.
            }
        }
        throw;
    }
}

QList<SimilarityIndex::IndexItem> MemoryFile::decode(QByteArrayView contents)
{
    if (contents.isEmpty())
        return {};
    RecordStream records;
    qint64 bodySize = 0;
    XzCodec::decompress(contents, bodyPiece, IndexItemJson::readPadding(), [&](const QByteArray& piece) {
        // The index at the end of the stream may understate what its blocks hold.
        bodySize += piece.size();
        if (bodySize > maximumBodySize)
            throw VectorvaultError(
                QStringLiteral("Damaged memory file: the body is larger than %1 bytes").arg(maximumBodySize));
        records.add(piece);
    });
    return records.finish();
}

void MemoryFile::checkSizes(QFile& file)
{
    const qint64 size = file.size();
    if (size > maximumFileSize)
        throw VectorvaultError(
            QStringLiteral("The memory file %1 has %2 bytes, more than the %3 a memory file may have")
                .arg(file.fileName())
                .arg(size)
                .arg(maximumFileSize));
    if (size == 0)
        return;
    const quint64 body = XzCodec::uncompressedSize(file);
    if (body > quint64(maximumBodySize))
        throw VectorvaultError(
            QStringLiteral("The memory file %1 unpacks to %2 bytes, more than the %3 a memory may have")
                .arg(file.fileName())
                .arg(body)
                .arg(maximumBodySize));
    if (!file.seek(0))
        throw VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace vectorvault

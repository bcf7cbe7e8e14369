#include "vectorvault/stores/MemoryFile.h"

#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/RecordFraming.h"
#include "vectorvault/stores/RecordStream.h"
#include "vectorvault/stores/XzCodec.h"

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
    XzCodec::decompress(contents, bodyPiece, IndexItemJson::readPadding(),
                        [&records](const QByteArray& piece) { records.add(piece); });
    return records.finish();
}

} // namespace vectorvault

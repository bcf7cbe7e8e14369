#include "vectorvault/stores/MemoryFile.h"

#include "vectorvault/metrics/ParallelRanges.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/RecordFraming.h"
#include "vectorvault/stores/XzCodec.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vectorvault {
namespace {

// Consecutive runs of records are encoded and decoded side by side; this many runs keep every core busy.
constexpr qsizetype runCount = 64;
// Fewer records than this per run stay on one thread.
constexpr qsizetype recordsWorthSharing = 64;

} // namespace

QByteArray MemoryFile::encode(const QList<SimilarityIndex::IndexItem>& items)
{
    // Consecutive runs of records are encoded side by side while the compressor takes the finished ones in order.
    const qsizetype count = std::max<qsizetype>(1, std::min(items.size(), runCount));
    QList<QFuture<QByteArray>> runs;
    for (qsizetype run = 0; run < count; ++run) {
        runs.append(QtConcurrent::run([&items, begin = items.size() * run / count, end = items.size() * (run + 1) / count] {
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
        return XzCodec::compress(count, [&runs](qsizetype run) { return runs[run].result(); });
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
    return decodeBody(XzCodec::decompress(contents, IndexItemJson::readPadding()));
}

QList<SimilarityIndex::IndexItem> MemoryFile::decodeBody(QByteArray body)
{
    const qsizetype padding = IndexItemJson::readPadding();
    body.reserve(body.size() + padding);
    const QList<QByteArrayView> records = RecordFraming::split(body);
    const char* readableEnd = body.constData() + body.size() + padding;

    QList<QList<SimilarityIndex::IndexItem>> runs(
        std::clamp<qsizetype>(records.size() / recordsWorthSharing, 1, runCount));
    forEachRange(runs.size(), 1, [&](qsizetype first, qsizetype last) {
        IndexItemJson json;
        for (qsizetype run = first; run < last; ++run) {
            const qsizetype begin = records.size() * run / runs.size();
            const qsizetype end = records.size() * (run + 1) / runs.size();
            runs[run].reserve(end - begin);
            for (qsizetype r = begin; r < end; ++r)
                runs[run].append(json.decodeRecord(records.at(r), readableEnd - records.at(r).data()));
        }
    });
    QList<SimilarityIndex::IndexItem> items;
    items.reserve(records.size());
    for (const auto& run : std::as_const(runs))
        items.append(run);
    return items;
}

} // namespace vectorvault

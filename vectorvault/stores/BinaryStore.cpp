#include "vectorvault/stores/BinaryStore.h"

#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/metrics/ParallelRanges.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/IndexFileListing.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/RecordFraming.h"
#include "vectorvault/stores/StoredFile.h"
#include "vectorvault/stores/XzCodec.h"

namespace vectorvault {
namespace {

const QString extension = QStringLiteral("dat");

// Records per thread below which encoding or decoding stays on one thread.
constexpr qsizetype recordsWorthSharing = 64;

} // namespace

BinaryStore::BinaryStore()
{
    log(QStringLiteral("Initted new BinaryStore"));
}

QString BinaryStore::write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                           const QString& name) const
{
    const QString path = StoredFile::path(directory, name, extension);
    // Consecutive runs of records are encoded side by side; the compressor reads the runs in order.
    QList<QByteArray> pieces(std::max<qsizetype>(1, std::min<qsizetype>(items.size(), 64)));
    forEachRange(pieces.size(), 1, [&](qsizetype first, qsizetype last) {
        for (qsizetype p = first; p < last; ++p) {
            QByteArray& body = pieces[p];
            const qsizetype begin = items.size() * p / pieces.size();
            const qsizetype end = items.size() * (p + 1) / pieces.size();
            for (qsizetype i = begin; i < end; ++i) {
                const qsizetype field = RecordFraming::beginRecord(body);
                IndexItemJson::append(body, items.at(i));
                RecordFraming::endRecord(body, field);
            }
        }
    });
    AtomicFile::write(path, {XzCodec::compress(pieces)});
    return path;
}

QList<SimilarityIndex::IndexItem> BinaryStore::read(const QString& file) const
{
    const qsizetype padding = IndexItemJson::readPadding();
    const QByteArray compressed = StoredFile::read(file, 0);
    if (compressed.isEmpty())
        return {};
    QByteArray body = XzCodec::decompress(compressed, padding);
    body.reserve(body.size() + padding);
    const QList<QByteArrayView> records = RecordFraming::split(body);
    const char* readableEnd = body.constData() + body.size() + padding;

    QList<QList<SimilarityIndex::IndexItem>> decoded(std::max<qsizetype>(1, records.size() / recordsWorthSharing));
    forEachRange(decoded.size(), 1, [&](qsizetype first, qsizetype last) {
        IndexItemJson json;
        for (qsizetype part = first; part < last; ++part) {
            const qsizetype begin = records.size() * part / decoded.size();
            const qsizetype end = records.size() * (part + 1) / decoded.size();
            decoded[part].reserve(end - begin);
            for (qsizetype r = begin; r < end; ++r)
                decoded[part].append(json.decodeRecord(records.at(r), readableEnd - records.at(r).data()));
        }
    });
    QList<SimilarityIndex::IndexItem> items;
    items.reserve(records.size());
    for (const auto& part : decoded)
        items.append(part);
    return items;
}

QStringList BinaryStore::storedIndexFiles(const QString& directory) const
{
    return IndexFileListing::entriesWithExtension(directory, extension);
}

} // namespace vectorvault

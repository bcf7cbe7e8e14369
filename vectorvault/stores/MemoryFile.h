#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class QFile;

namespace vectorvault {

// The contents of a memory file: one xz stream whose body is the records back to back, each a signed 32-bit
// little-endian byte length and the compact JSON of one record.
class MemoryFile final {
public:
    // The largest file and body a reader takes: far beyond any memory, but short of what would exhaust the machine.
    static constexpr qint64 maximumFileSize = qint64(2) << 30;
    static constexpr qint64 maximumBodySize = qint64(4) << 30;

    // The compressed contents for the records. Throws VectorvaultError (a vector element that is not finite, a record
    // too long for its length field).
    static QByteArray encode(const QList<SimilarityIndex::IndexItem>& items);
    // The records of a file's contents; empty contents hold none. Throws VectorvaultError when the stream is damaged
    // or cut short, the framing is damaged or a record does not decode: such a file never reads as an empty memory.
    // A body past maximumBodySize throws as well.
    static QList<SimilarityIndex::IndexItem> decode(QByteArrayView contents);
    // Checks an open memory file against the size caps before anything of it is read whole: the file's own size and
    // the size its xz index says the body has. Leaves the file at its start. Throws VectorvaultError.
    static void checkSizes(QFile& file);
};

} // namespace vectorvault

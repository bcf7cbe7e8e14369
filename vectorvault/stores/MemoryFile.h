#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vectorvault {

// The contents of a memory file: one xz stream whose body is the records back to back, each a signed 32-bit
// little-endian byte length and the compact JSON of one record.
class MemoryFile final {
public:
    // The compressed contents for the records. Throws VectorvaultError (a vector element that is not finite, a record
    // too long for its length field).
    static QByteArray encode(const QList<SimilarityIndex::IndexItem>& items);
    // The records of a file's contents; empty contents hold none. Throws VectorvaultError when the stream is damaged
    // or cut short, the framing is damaged or a record does not decode: such a file never reads as an empty memory.
    static QList<SimilarityIndex::IndexItem> decode(QByteArrayView contents);
};

} // namespace vectorvault

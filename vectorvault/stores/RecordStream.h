#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QList>

namespace vectorvault {

// The memory file's body as it comes out of the decoder, piece by piece: cuts the complete records out of each
// piece and decodes them on the thread pool while the next pieces are still being decompressed.
class RecordStream final {
public:
    // No record of a memory comes near these; a body past them is damaged or hostile, and is refused before its
    // records take memory.
    static constexpr qint32 maximumRecordSize = 64 << 20;
    static constexpr qint64 maximumRecordCount = 1'000'000;

    RecordStream() = default;
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Takes the next piece of the body. Its capacity must leave IndexItemJson::readPadding() spare bytes after its
    // size. A damaged length, a record past the size cap or a record past the count cap throws VectorvaultError.
    void add(const QByteArray& piece);
    // The records of the whole body, in order. A record cut short at the end or a record that does not decode
    // throws VectorvaultError.
    QList<SimilarityIndex::IndexItem> finish();

private:
    void decodeLater(const QByteArray& storage, const QList<QByteArrayView>& records);
    qint32 checkedLength(const char* field, qint64 offset) const;
    void countRecord();

    // The decoding tasks own copies of what they read: a stream given up on an error need not wait for them.
    qint64 m_offset = 0;     // body offset of the piece being read
    qint64 m_count = 0;      // records begun so far
    QByteArray m_unfinished; // the start of a record that continues in the next piece
    QList<QFuture<QList<SimilarityIndex::IndexItem>>> m_decoded;
};

} // namespace vectorvault

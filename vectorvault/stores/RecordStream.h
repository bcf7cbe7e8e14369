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
    RecordStream() = default;
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Takes the next piece of the body. Its capacity must leave IndexItemJson::readPadding() spare bytes after its
    // size. A damaged length throws VectorvaultError.
    void add(const QByteArray& piece);
    // The records of the whole body, in order. A record cut short at the end or a record that does not decode
    // throws VectorvaultError.
    QList<SimilarityIndex::IndexItem> finish();

private:
    void decodeLater(const QByteArray& storage, const QList<QByteArrayView>& records);
    qint32 checkedLength(const char* field, qint64 offset) const;

    // The decoding tasks own copies of what they read: a stream given up on an error need not wait for them.
    qint64 m_offset = 0;     // body offset of the piece being read
    QByteArray m_unfinished; // the start of a record that continues in the next piece
    QList<QFuture<QList<SimilarityIndex::IndexItem>>> m_decoded;
};

} // namespace vectorvault

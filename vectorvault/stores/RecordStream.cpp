#include "vectorvault/stores/RecordStream.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/IndexItemJson.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <algorithm>

namespace vectorvault {
namespace {
constexpr qsizetype fieldSize = 4;
}

qint32 RecordStream::checkedLength(const char* field, qint64 offset) const
{
    const qint32 length = qFromLittleEndian<qint32>(field);
    if (length < 0)
        throw VectorvaultError(QStringLiteral("Damaged memory file: negative record length at offset %1").arg(offset));
    if (length == 0)
        throw VectorvaultError(QStringLiteral("Damaged memory file: empty record at offset %1").arg(offset));
    if (length > maximumRecordSize)
        throw VectorvaultError(QStringLiteral("Damaged memory file: the record at offset %1 claims %2 bytes, more than "
                                              "the %3 a record may have")
                                   .arg(offset)
                                   .arg(length)
                                   .arg(maximumRecordSize));
    return length;
}

void RecordStream::countRecord()
{
    if (++m_count > maximumRecordCount)
        throw VectorvaultError(QStringLiteral("Damaged memory file: more than %1 records").arg(maximumRecordCount));
}

void RecordStream::add(const QByteArray& piece)
{
    qsizetype position = 0;
    if (!m_unfinished.isEmpty()) {
        // Complete the record begun in an earlier piece: first its length field, then its bytes.
        const qint64 recordOffset = m_offset - m_unfinished.size();
        const auto take = [&](qsizetype wanted) {
            const qsizetype taken = std::clamp<qsizetype>(wanted - m_unfinished.size(), 0, piece.size() - position);
            m_unfinished.append(piece.constData() + position, taken);
            position += taken;
            return m_unfinished.size() >= wanted;
        };
        if (!take(fieldSize) || !take(fieldSize + qsizetype(checkedLength(m_unfinished.constData(), recordOffset)))) {
            m_offset += piece.size();
            return;
        }
        countRecord();
        m_unfinished.reserve(m_unfinished.size() + IndexItemJson::readPadding());
        decodeLater(m_unfinished, {QByteArrayView(m_unfinished).sliced(fieldSize)});
        m_unfinished.clear();
    }
    QList<QByteArrayView> records;
    while (piece.size() - position >= fieldSize) {
        const qint32 length = checkedLength(piece.constData() + position, m_offset + position);
        if (length > piece.size() - position - fieldSize)
            break;
        countRecord();
        records.append(QByteArrayView(piece).sliced(position + fieldSize, length));
        position += fieldSize + length;
    }
    if (!records.isEmpty())
        decodeLater(piece, records);
    m_unfinished = piece.sliced(position);
    m_offset += piece.size();
}

void RecordStream::decodeLater(const QByteArray& storage, const QList<QByteArrayView>& records)
{
    m_decoded.append(QtConcurrent::run([storage, records] {
        const char* readableEnd = storage.constData() + storage.size() + IndexItemJson::readPadding();
        IndexItemJson json;
        QList<SimilarityIndex::IndexItem> items;
        items.reserve(records.size());
        for (const QByteArrayView record : records)
            items.append(json.decodeRecord(record, readableEnd - record.data()));
        return items;
    }));
}

QList<SimilarityIndex::IndexItem> RecordStream::finish()
{
    if (!m_unfinished.isEmpty()) {
        const qint64 recordOffset = m_offset - m_unfinished.size();
        if (m_unfinished.size() < fieldSize)
            throw VectorvaultError(QStringLiteral("Damaged memory file: %1 stray bytes at offset %2")
                                       .arg(m_unfinished.size())
                                       .arg(recordOffset));
        throw VectorvaultError(
            QStringLiteral("Damaged memory file: the record at offset %1 runs past the end").arg(recordOffset));
    }
    QList<SimilarityIndex::IndexItem> items;
    for (auto& decoded : m_decoded) {
        // Qt 6.4 can return from result() of a task that has just thrown without rethrowing; waiting for the
        // task's end first always rethrows its error.
        decoded.waitForFinished();
        items.append(decoded.result());
    }
    m_decoded.clear();
    return items;
}

} // namespace vectorvault

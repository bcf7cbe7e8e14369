#include "vectorvault/stores/RecordFraming.h"

#include "vectorvault/VectorvaultError.h"

#include <QtEndian>

#include <limits>

namespace vectorvault {

namespace {
constexpr qsizetype fieldSize = 4;
}

qsizetype RecordFraming::beginRecord(QByteArray& body)
{
    const qsizetype offset = body.size();
    body.append(fieldSize, '\0');
    return offset;
}

void RecordFraming::endRecord(QByteArray& body, qsizetype fieldOffset)
{
    const qint32 length = lengthField(body.size() - fieldOffset - fieldSize);
    qToLittleEndian(length, body.data() + fieldOffset);
}

qint32 RecordFraming::lengthField(qint64 length)
{
    if (length < 0 || length > std::numeric_limits<qint32>::max())
        throw VectorvaultError(
            QStringLiteral("Failed to write a record of %1 bytes: longer than a record can be").arg(length));
    return static_cast<qint32>(length);
}

QList<QByteArrayView> RecordFraming::split(QByteArrayView body)
{
    QList<QByteArrayView> records;
    qsizetype offset = 0;
    while (offset < body.size()) {
        if (body.size() - offset < fieldSize)
            throw VectorvaultError(QStringLiteral("Damaged memory file: %1 stray bytes at offset %2")
                                       .arg(body.size() - offset)
                                       .arg(offset));
        const qint32 length = qFromLittleEndian<qint32>(body.data() + offset);
        if (length < 0)
            throw VectorvaultError(
                QStringLiteral("Damaged memory file: negative record length at offset %1").arg(offset));
        if (length > body.size() - offset - fieldSize)
            throw VectorvaultError(
                QStringLiteral("Damaged memory file: the record at offset %1 runs past the end").arg(offset));
        records.append(body.sliced(offset + fieldSize, length));
        offset += fieldSize + length;
    }
    return records;
}

} // namespace vectorvault

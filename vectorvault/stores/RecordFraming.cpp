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

} // namespace vectorvault

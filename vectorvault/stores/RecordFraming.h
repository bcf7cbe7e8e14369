#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vectorvault {

// The memory file's body: records back to back, each a signed 32-bit little-endian byte length followed by that
// many bytes of JSON.
class RecordFraming final {
public:
    // Appends a length field to fill in later and gives its offset.
    static qsizetype beginRecord(QByteArray& body);
    // Writes the length of everything appended since beginRecord() into its field. A record longer than the field
    // can hold throws VectorvaultError.
    static void endRecord(QByteArray& body, qsizetype fieldOffset);
    // The length field for a record of `length` bytes. Throws VectorvaultError when it does not fit.
    static qint32 lengthField(qint64 length);
    // The records of a body, in order. A negative length, a record running past the end or fewer than 4 bytes for a
    // length throws VectorvaultError.
    static QList<QByteArrayView> split(QByteArrayView body);
};

} // namespace vectorvault

#pragma once

#include <QByteArray>

namespace vectorvault {

// The writing of the memory file's body: records back to back, each a signed 32-bit little-endian byte length
// followed by that many bytes of JSON. RecordStream reads it.
class RecordFraming final {
public:
    // Appends a length field to fill in later and gives its offset.
    static qsizetype beginRecord(QByteArray& body);
    // Writes the length of everything appended since beginRecord() into its field. A record longer than the field
    // can hold throws VectorvaultError.
    static void endRecord(QByteArray& body, qsizetype fieldOffset);
    // The length field for a record of `length` bytes. Throws VectorvaultError when it does not fit.
    static qint32 lengthField(qint64 length);
};

} // namespace vectorvault

#pragma once

#include <QByteArray>
#include <QString>

namespace vectorvault {

// The stores' reading of a whole file.
class StoredFile final {
public:
    // The file's bytes with at least `padding` spare bytes of capacity after them. Throws VectorvaultError.
    static QByteArray read(const QString& path, qsizetype padding);
    // "<directory>/<name>.<extension>"
    static QString path(const QString& directory, const QString& name, const QString& extension);
};

} // namespace vectorvault

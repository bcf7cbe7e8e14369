#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace vectorvault {

// The stores' reading of a whole file.
class StoredFile final {
public:
    // The file opened for reading. Anything but a regular file in its place (a FIFO, a device, a folder) is refused
    // without waiting on it. Throws VectorvaultError.
    static std::unique_ptr<QFile> openRegular(const QString& path);
    // The rest of an open file's bytes with at least `padding` spare bytes of capacity after them. Throws
    // VectorvaultError.
    static QByteArray readAll(QFile& file, qsizetype padding);
    // readAll of openRegular.
    static QByteArray read(const QString& path, qsizetype padding);
    // "<directory>/<name>.<extension>"
    static QString path(const QString& directory, const QString& name, const QString& extension);
};

} // namespace vectorvault

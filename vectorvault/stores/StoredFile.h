#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace vectorvault {

// The stores' reading of a whole file.
class StoredFile final {
public:
    // Whether a symbolic link in the last part of a path is followed.
    enum class Links { Follow, Refuse };

    // The file opened for reading. Anything but a regular file in its place (a FIFO, a device, a folder) is refused
    // without waiting on it. Throws VectorvaultError.
    static std::unique_ptr<QFile> openRegular(const QString& path);
    // The same for a path as the file system spells it (bytes that need not be UTF-8); a symbolic link is refused
    // unless `links` is Follow.
    static std::unique_ptr<QFile> openRegular(const QByteArray& localPath, Links links);
    // The rest of an open file's bytes with at least `padding` spare bytes of capacity after them. Throws
    // VectorvaultError.
    static QByteArray readAll(QFile& file, qsizetype padding);
    // The rest of an open file's bytes, however many it claims to hold (a device claims none, a growing file fewer
    // than it has); throws VectorvaultError when they are more than `limit`, without reading any when the file
    // claims more.
    static QByteArray readAtMost(QFile& file, qint64 limit);
    // readAll of openRegular.
    static QByteArray read(const QString& path, qsizetype padding);
    // "<directory>/<name>.<extension>"
    static QString path(const QString& directory, const QString& name, const QString& extension);
};

} // namespace vectorvault

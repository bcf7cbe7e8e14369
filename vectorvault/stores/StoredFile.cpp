#include "vectorvault/stores/StoredFile.h"

#include "vectorvault/VectorvaultError.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vectorvault {

std::unique_ptr<QFile> StoredFile::openRegular(const QString& path)
{
    const auto failure = [&path](const QString& reason) {
        return VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(path, reason));
    };
    // Opening a FIFO for reading would wait for a writer: open without waiting, then look at what it is.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw failure(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw failure(QStringLiteral("not a regular file"));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw failure(file->errorString());
    }
    return file;
}

QByteArray StoredFile::readAll(QFile& file, qsizetype padding)
{
    QByteArray bytes;
    bytes.reserve(file.size() - file.pos() + padding);
    bytes.resize(file.size() - file.pos());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            throw VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(file.fileName(), file.errorString()));
        done += got;
    }
    return bytes;
}

QByteArray StoredFile::read(const QString& path, qsizetype padding)
{
    return readAll(*openRegular(path), padding);
}

QString StoredFile::path(const QString& directory, const QString& name, const QString& extension)
{
    return QDir(directory).filePath(name + QLatin1Char('.') + extension);
}

} // namespace vectorvault

#include "vectorvault/stores/StoredFile.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vectorvault {
namespace {

// Qt forgets the name of a file opened from a descriptor; the messages about it must still name it.
class NamedFile final : public QFile {
public:
    explicit NamedFile(QString path)
        : m_path(std::move(path))
    {}
    QString fileName() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

std::unique_ptr<QFile> StoredFile::openRegular(const QString& path)
{
    return openRegular(QFile::encodeName(path), Links::Follow);
}

std::unique_ptr<QFile> StoredFile::openRegular(const QByteArray& localPath, Links links)
{
    const QString path = QFile::decodeName(localPath);
    const auto failure = [&path](const QString& reason) {
        return VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(path, reason));
    };
    // Opening a FIFO for reading would wait for a writer: open without waiting, then look at what it is.
    const int descriptor =
        ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (descriptor < 0) {
        if (errno == ELOOP && links == Links::Refuse)
            throw failure(QStringLiteral("a symbolic link, which is not followed"));
        throw failure(systemErrorText(errno));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw failure(QStringLiteral("not a regular file"));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<NamedFile>(path);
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

QByteArray StoredFile::readAtMost(QFile& file, qint64 limit)
{
    const auto tooLarge = [&file, limit] {
        return VectorvaultError(
            QStringLiteral("Failed to read %1: it is larger than %2 bytes").arg(file.fileName()).arg(limit));
    };
    // A regular file's size is known before its first byte: one that claims more than the limit is refused unread.
    // A file that claims less (a device claims nothing, a growing file fewer bytes than it has) is still counted as
    // it is read, and what it claims only sizes the first buffer; one byte past the limit tells it is too large.
    const qint64 claimed = file.size() - file.pos();
    if (claimed > limit)
        throw tooLarge();
    const qint64 capacity = limit + 1;
    QByteArray bytes(qMax<qint64>(0, claimed) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done >= capacity)
                break;
            bytes.resize(qMin<qint64>(qMax<qint64>(2 * done, 64 * 1024), capacity));
        }
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got < 0)
            throw VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(file.fileName(), file.errorString()));
        if (got == 0)
            break;
        done += got;
    }
    if (done > limit)
        throw tooLarge();
    bytes.truncate(done);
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

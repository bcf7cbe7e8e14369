#include "vectorvault/stores/AtomicFile.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vectorvault {
namespace {

// Every failed step of a write says what the system said: Qt's file classes often lose the error number on the
// way and report "Unknown error" for a full disk.
VectorvaultError writeFailure(const QString& path, int error)
{
    return VectorvaultError(QStringLiteral("Failed to write %1: %2").arg(path, systemErrorText(error)));
}

void syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced)
        throw VectorvaultError(QStringLiteral("Failed to sync the folder %1: %2").arg(folder, systemErrorText(error)));
}

// The file a write replaces: where a chain of symbolic links ends, so that a link to the file stays a link.
QString replacedFile(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

struct Temporary {
    QByteArray name;
    int descriptor = -1;
};

// A new file "<target>." and six letters or digits beside the target, open for writing.
Temporary createBeside(const QByteArray& target, mode_t mode, const QString& path)
{
    static constexpr char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += characters[QRandomGenerator::global()->bounded(int(sizeof characters) - 1)];
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return {name, descriptor};
        if (errno != EEXIST)
            throw writeFailure(path, errno);
    }
    throw writeFailure(path, EEXIST);
}

} // namespace

void AtomicFile::write(const QString& path, const QByteArray& contents)
{
    const QByteArray target = QFile::encodeName(replacedFile(path));
    struct stat replaced {};
    const bool replaces = ::stat(target.constData(), &replaced) == 0;
    // A file its owner made read-only is not replaced.
    if (replaces && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw writeFailure(path, errno);
    // The new contents stay readable by their owner only until they take the old file's mode; a new file gets the
    // usual mode less the umask.
    Temporary temporary = createBeside(target, replaces ? 0600 : 0666, path);
    const auto abandon = [&](int error) {
        if (temporary.descriptor >= 0)
            ::close(temporary.descriptor);
        ::unlink(temporary.name.constData());
        return writeFailure(path, error);
    };
    for (qsizetype done = 0; done < contents.size();) {
        const ssize_t written =
            ::write(temporary.descriptor, contents.constData() + done, size_t(contents.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw abandon(errno);
        done += written;
    }
    if (replaces && ::fchmod(temporary.descriptor, replaced.st_mode & 0777) != 0)
        throw abandon(errno);
    // A full disk or a lost file server may show only when the data goes to the disk: at the sync or the close.
    if (::fsync(temporary.descriptor) != 0)
        throw abandon(errno);
    const int closed = ::close(temporary.descriptor);
    temporary.descriptor = -1;
    if (closed != 0)
        throw abandon(errno);
    if (::rename(temporary.name.constData(), target.constData()) != 0)
        throw abandon(errno);
    syncFolder(QFileInfo(QFile::decodeName(target)).absolutePath());
}

int AtomicFile::removeLeftovers(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // The temporary file's name is the target's with a dot and six random letters or digits.
    const QRegularExpression temporaryName(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    int removed = 0;
    const QStringList candidates =
        folder.entryList({target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (!temporaryName.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name))) {
            log(QStringLiteral("Removed %1, left by an interrupted save").arg(name));
            ++removed;
        }
    }
    return removed;
}

} // namespace vectorvault

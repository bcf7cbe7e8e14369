#include "vectorvault/stores/AtomicFile.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/OwnFile.h"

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

// Syncs the folder so that the rename inside it survives a power loss; gives the error number when it cannot.
int syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    return synced ? 0 : error;
}

// The file a write replaces: where a chain of symbolic links ends, so that a link to the file stays a link.
QFileInfo replacedFile(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file;
}

// A write's temporary file is hidden and named after its target, with random letters or digits and a suffix of our
// own (".Quillwork.dat.k3Xq9ZbW.partial"): no one names a copy so, so the clean-up after a killed write never takes a
// user's copy ("Quillwork.dat.backup", "Quillwork.dat.bak001") for one of ours. The name is made and recognised here
// alone.
namespace temporaryName {
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int randomLength = 8;
const QString prefix = QStringLiteral(".");
const QString suffix = QStringLiteral(".partial");

QString make(const QString& targetName)
{
    QString name = prefix + targetName + QLatin1Char('.');
    for (int i = 0; i < randomLength; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name + suffix;
}

QRegularExpression pattern(const QString& targetName)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix + targetName + QLatin1Char('.')) +
                              QStringLiteral("[A-Za-z0-9]{%1}").arg(randomLength) + QRegularExpression::escape(suffix) +
                              QLatin1Char('$'));
}
} // namespace temporaryName

struct Temporary {
    QByteArray name;
    int descriptor = -1;
};

// A new temporary file beside the target, open for writing.
Temporary createBeside(const QFileInfo& target, mode_t mode, const QString& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            QFile::encodeName(QDir(target.absolutePath()).filePath(temporaryName::make(target.fileName())));
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return {name, descriptor};
        if (errno != EEXIST)
            throw writeFailure(path, errno);
    }
    throw writeFailure(path, EEXIST);
}

} // namespace

void AtomicFile::write(const QString& path, const QByteArray& contents, Mode mode)
{
    const QFileInfo targetFile = replacedFile(path);
    const QByteArray target = QFile::encodeName(targetFile.filePath());
    // A device or a FIFO where the file should be, or (run as root) another user's file, is not ours to replace.
    const bool replaces = OwnFile::exists(path, OwnFile::Use::Writing);
    struct stat replaced {};
    if (replaces && ::stat(target.constData(), &replaced) != 0)
        throw writeFailure(path, errno);
    // A file its owner made read-only is not replaced.
    if (replaces && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw writeFailure(path, errno);
    // The new file is its owner's alone until it takes its final mode, a secret's 0600 or the mode of the file it
    // replaces, before a byte is written; any other new file gets the usual mode less the umask.
    const bool usualNewFile = mode == Mode::Kept && !replaces;
    Temporary temporary = createBeside(targetFile, usualNewFile ? 0666 : 0600, path);
    const auto abandon = [&](int error) {
        if (temporary.descriptor >= 0)
            ::close(temporary.descriptor);
        ::unlink(temporary.name.constData());
        return writeFailure(path, error);
    };
    const mode_t finalMode = mode == Mode::OwnerOnly ? S_IRUSR | S_IWUSR : replaced.st_mode & 0777;
    if (!usualNewFile && ::fchmod(temporary.descriptor, finalMode) != 0)
        throw abandon(errno);
    for (qsizetype done = 0; done < contents.size();) {
        const ssize_t written =
            ::write(temporary.descriptor, contents.constData() + done, size_t(contents.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw abandon(errno);
        done += written;
    }
    // A full disk or a lost file server may show only when the data goes to the disk: at the sync or the close.
    if (::fsync(temporary.descriptor) != 0)
        throw abandon(errno);
    const int closed = ::close(temporary.descriptor);
    temporary.descriptor = -1;
    if (closed != 0)
        throw abandon(errno);
    if (::rename(temporary.name.constData(), target.constData()) != 0)
        throw abandon(errno);
    // From here readers see the new file: the save has happened. A folder that may be written but not listed, or
    // some network file systems, refuse the sync that makes the rename survive a power loss.
    const QString folder = targetFile.absolutePath();
    if (const int error = syncFolder(folder); error != 0)
        log(QStringLiteral("Saved %1, but the folder %2 could not be synced: %3")
                .arg(path, folder, systemErrorText(error)));
}

int AtomicFile::removeLeftovers(const QString& path)
{
    const QFileInfo target = replacedFile(path);
    const QDir folder = target.absoluteDir();
    const QRegularExpression leftover = temporaryName::pattern(target.fileName());
    int removed = 0;
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        if (!leftover.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name))) {
            log(QStringLiteral("Removed %1, left by an interrupted save").arg(name));
            ++removed;
        }
    }
    return removed;
}

} // namespace vectorvault

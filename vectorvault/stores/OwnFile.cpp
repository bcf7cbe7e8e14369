#include "vectorvault/stores/OwnFile.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/StoredFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vectorvault {
namespace {

constexpr mode_t ownerReadWrite = S_IRUSR | S_IWUSR;

VectorvaultError refusal(const QString& path, OwnFile::Use use, const QString& reason)
{
    return VectorvaultError(
        QStringLiteral("Failed to %1 %2: %3")
            .arg(use == OwnFile::Use::Reading ? QStringLiteral("read") : QStringLiteral("write"), path, reason));
}

// Why a file's status makes it someone else's; empty for a regular file of the user's own.
QString foreignReason(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    return {};
}

} // namespace

bool OwnFile::exists(const QString& path, Use use)
{
    const QByteArray localPath = QFile::encodeName(path);
    struct stat status {};
    if (::stat(localPath.constData(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT)
            throw refusal(path, use, systemErrorText(error));
        struct stat link {};
        if (::lstat(localPath.constData(), &link) != 0)
            return false;
        throw refusal(path, use, QStringLiteral("it is a symbolic link that leads nowhere"));
    }
    if (const QString reason = foreignReason(status); !reason.isEmpty())
        throw refusal(path, use, reason);
    return true;
}

std::unique_ptr<QFile> OwnFile::openPrivately(const QString& path)
{
    if (!exists(path, Use::Reading))
        throw refusal(path, Use::Reading, systemErrorText(ENOENT));
    std::unique_ptr<QFile> file = StoredFile::openRegular(path);
    // What was opened is judged again: the path may lead elsewhere since it was looked at.
    struct stat status {};
    if (::fstat(file->handle(), &status) != 0)
        throw refusal(path, Use::Reading, systemErrorText(errno));
    if (const QString reason = foreignReason(status); !reason.isEmpty())
        throw refusal(path, Use::Reading, reason);
    if ((status.st_mode & 07777 & ~ownerReadWrite) != 0 &&
        ::fchmod(file->handle(), status.st_mode & ownerReadWrite) != 0)
        log(QStringLiteral("%1 may be readable by other users: %2").arg(path, systemErrorText(errno)));
    return file;
}

} // namespace vectorvault

#include "vectorvault/stores/AtomicFile.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vectorvault {
namespace {

void syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced)
        throw VectorvaultError(QStringLiteral("Failed to sync the folder %1: %2")
                                   .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

void AtomicFile::write(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    const auto failure = [&] {
        return VectorvaultError(QStringLiteral("Failed to write %1: %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failure();
    if (file.write(contents) != contents.size()) {
        const VectorvaultError error = failure();
        file.cancelWriting();
        throw error;
    }
    // commit() flushes and syncs the temporary file before renaming it over the old one.
    if (!file.commit())
        throw failure();
    syncFolder(QFileInfo(path).absolutePath());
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

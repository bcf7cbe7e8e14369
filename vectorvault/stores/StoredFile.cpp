#include "vectorvault/stores/StoredFile.h"

#include "vectorvault/VectorvaultError.h"

#include <QDir>
#include <QFile>

namespace vectorvault {

QByteArray StoredFile::read(const QString& path, qsizetype padding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(path, file.errorString()));
    QByteArray bytes;
    bytes.reserve(file.size() + padding);
    bytes.resize(file.size());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            throw VectorvaultError(QStringLiteral("Failed to read %1: %2").arg(path, file.errorString()));
        done += got;
    }
    return bytes;
}

QString StoredFile::path(const QString& directory, const QString& name, const QString& extension)
{
    return QDir(directory).filePath(name + QLatin1Char('.') + extension);
}

} // namespace vectorvault

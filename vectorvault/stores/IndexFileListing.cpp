#include "vectorvault/stores/IndexFileListing.h"

#include "vectorvault/VectorvaultLog.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace vectorvault {

QStringList IndexFileListing::entriesWithExtension(const QString& folder, const QString& extension)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
    QStringList paths;
    const std::string wanted = "." + QFile::encodeName(extension).toStdString();
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        if (path.extension() == wanted)
            paths.append(QFile::decodeName(QByteArray::fromStdString(path.string())));
    }
    if (error) {
        log(QStringLiteral("Error listing indexes: ") + QString::fromLocal8Bit(error.message()));
        return {};
    }
    return paths;
}

} // namespace vectorvault

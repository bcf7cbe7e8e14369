#include "vectorvault/resources/BundleFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace vectorvault {
namespace {

const QString bundleName = QStringLiteral("Vectorvault_Vectorvault.bundle");

QString folderOfThisLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&BundleFinder::resourceBundle), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString lookUp()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates.append(QCoreApplication::applicationDirPath());
    candidates.append(folderOfThisLibrary());
    candidates.append(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    for (const QString& folder : std::as_const(candidates)) {
        if (folder.isEmpty())
            continue;
        const QString bundle = QDir(folder).filePath(bundleName);
        // Only a folder opens as a bundle; a file of that name is passed over.
        if (QFileInfo(bundle).isDir())
            return bundle;
    }
    qFatal("unable to find bundle named Vectorvault_Vectorvault");
}

} // namespace

const QString& BundleFinder::resourceBundle()
{
    static const QString bundle = lookUp();
    return bundle;
}

QString BundleFinder::resource(const QString& name, const QString& extension)
{
    const QString path = QDir(resourceBundle()).filePath(name + QLatin1Char('.') + extension);
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace vectorvault

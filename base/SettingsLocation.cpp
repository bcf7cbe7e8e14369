#include "base/SettingsLocation.h"

#include "base/BuildSettings.h"
#include "base/Log.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillwork {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString settingsFilePath()
{
    return settingsFolder() + QStringLiteral("/Quillwork.ini");
}

QString keepSettingsFilePrivate()
{
    const QString path = settingsFilePath();
    try {
        if (vectorvault::OwnFile::exists(path, vectorvault::OwnFile::Use::Reading)) {
            vectorvault::OwnFile::openPrivately(path);
            return {};
        }
    } catch (const vectorvault::VectorvaultError& error) {
        logLine(QStringLiteral("Error(settings): %1").arg(error.message()));
        return error.message();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        logLine(QStringLiteral("Error(settings,mode): %1 may be readable by other users: %2")
                    .arg(path, file.errorString()));
    return {};
}

QString settingsFolder()
{
    // The folder QSettings' user scope uses on XDG desktops, found without a QSettings on the organisation's scope:
    // that one opens "<application identifier>.ini" beside the folder at once, and would wait for good on a FIFO
    // there before anything could look at it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QString::fromLatin1(buildSettings::applicationId);
}

} // namespace quillwork

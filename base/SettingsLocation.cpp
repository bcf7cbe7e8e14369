#include "base/SettingsLocation.h"

#include "base/BuildSettings.h"
#include "base/Log.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quillwork {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString settingsFilePath()
{
    // Named beside the organisation's file: a QSettings made on the settings file itself reads it at once, and would
    // wait for good on a FIFO there before anything could look at it.
    const QString applicationId = QString::fromLatin1(buildSettings::applicationId);
    const QSettings organisation(QSettings::IniFormat, QSettings::UserScope, applicationId);
    return QFileInfo(organisation.fileName()).absolutePath() + QLatin1Char('/') + applicationId +
           QStringLiteral("/Quillwork.ini");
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
    return QFileInfo(settingsFilePath()).absolutePath();
}

} // namespace quillwork

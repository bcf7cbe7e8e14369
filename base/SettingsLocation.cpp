#include "base/SettingsLocation.h"

#include "base/BuildSettings.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

namespace quillwork {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

void logFailure(const QString& path, const QString& reason)
{
    logLine(QStringLiteral("Error(settings,mode): %1 may be readable by other users: %2").arg(path, reason));
}

} // namespace

QString settingsFilePath()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QString::fromLatin1(buildSettings::applicationId), QStringLiteral("Quillwork"));
    return settings.fileName();
}

void keepSettingsFilePrivate()
{
    const QString path = settingsFilePath();
    const QFileInfo info(path); // what a link leads to, where QSettings writes
    if (!info.exists() && !info.isSymLink()) {
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            logFailure(path, file.errorString());
        return;
    }
    // A link to a device, a pipe or another user's file (run as root) is no file of this user's settings to change.
    if (!info.isFile() || info.ownerId() != ::geteuid() || (info.permissions() & others) == 0)
        return;
    QFile file(path);
    if (!file.setPermissions(info.permissions() & ~others))
        logFailure(path, file.errorString());
}

QString settingsFolder()
{
    return QFileInfo(settingsFilePath()).absolutePath();
}

} // namespace quillwork

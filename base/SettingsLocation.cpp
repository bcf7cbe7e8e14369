#include "base/SettingsLocation.h"

#include "base/BuildSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace quillwork {

QString settingsFilePath()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QString::fromLatin1(buildSettings::applicationId), QStringLiteral("Quillwork"));
    return settings.fileName();
}

QString settingsFolder()
{
    return QFileInfo(settingsFilePath()).absolutePath();
}

} // namespace quillwork

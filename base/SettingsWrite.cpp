#include "base/SettingsWrite.h"

#include "base/Log.h"

#include <QSettings>

namespace quillwork {

void writeSettingsNow(QSettings& settings, const QString& key)
{
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        logLine(QStringLiteral("Error(settings,writing): %1 could not be written; the change of %2 is lost at the "
                               "next start")
                    .arg(settings.fileName(), key));
    }
}

} // namespace quillwork

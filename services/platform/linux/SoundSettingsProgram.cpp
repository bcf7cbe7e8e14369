#include "services/platform/linux/SoundSettingsProgram.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace quillwork {

std::optional<SoundSettingsProgram> SoundSettingsProgram::find()
{
    static const std::array known{
        SoundSettingsProgram{QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}},
        SoundSettingsProgram{QStringLiteral("pavucontrol-qt"), {}},
        SoundSettingsProgram{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        SoundSettingsProgram{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
        SoundSettingsProgram{QStringLiteral("mate-volume-control"), {}},
    };
    for (const SoundSettingsProgram& candidate : known) {
        const QString path = QStandardPaths::findExecutable(candidate.program);
        if (!path.isEmpty()) {
            return SoundSettingsProgram{path, candidate.arguments};
        }
    }
    return std::nullopt;
}

bool SoundSettingsProgram::start() const
{
    return QProcess::startDetached(program, arguments);
}

} // namespace quillwork

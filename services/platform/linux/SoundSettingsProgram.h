#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillwork {

// The desktop's sound settings, where the user picks and unmutes the microphone: the first of the known mixer and
// settings programs that is installed.
struct SoundSettingsProgram {
    QString program;
    QStringList arguments;

    static std::optional<SoundSettingsProgram> find();
    // Starts the program on its own; false when it could not be started.
    bool start() const;
};

} // namespace quillwork

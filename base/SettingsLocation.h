#pragma once

#include <QString>

namespace quillwork {

// The settings INI file: "$XDG_CONFIG_HOME/<application identifier>/Quillwork.ini" (QSettings' user scope, so a
// test can move it with QSettings::setPath()).
QString settingsFilePath();

// The folder of the settings file, where the API tokens fall back to when no keyring answers.
QString settingsFolder();

} // namespace quillwork

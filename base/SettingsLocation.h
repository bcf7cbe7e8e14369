#pragma once

#include <QString>

namespace quillwork {

// The settings INI file: "$XDG_CONFIG_HOME/<application identifier>/Quillwork.ini" (where QSettings' user scope
// keeps it; a test moves it with XDG_CONFIG_HOME). Found without opening any file.
QString settingsFilePath();

// Makes the settings file readable and writable by its user alone, as the token file is: the Ollama address in it
// may hold a password. A missing file is made empty so (QSettings keeps the mode of the file it replaces, so every
// later write stays so); one that others may read is narrowed, also through a symbolic link. Anything but a regular
// file of the user's own (OwnFile) is left as it is and refused: the reason is logged and returned, naming the file
// (QSettings would wait for good on a FIFO, and replace another user's file a link leads to). Empty when the file
// may be used.
QString keepSettingsFilePrivate();

// The folder of the settings file, where the API tokens fall back to when no keyring answers, and where the other
// files of settings are kept.
QString settingsFolder();

} // namespace quillwork

#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace quillwork::testing {

// A fresh, empty settings store and token fallback file for one test, in a temporary folder removed afterwards.
// The keyring is never asked, so a test cannot touch the user's own tokens.
class TemporarySettings final {
public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    QString iniFilePath() const;
    QString tokenFilePath() const;
    // The XDG config folder it stands in for ($XDG_CONFIG_HOME, here and in a child process).
    QString configFolder() const;
    // For a child process (the real program): its XDG config and data folders point into the temporary folder.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
};

} // namespace quillwork::testing

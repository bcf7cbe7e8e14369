#pragma once

#include <QString>

namespace quillwork {

// Launch at login through an XDG autostart entry ($XDG_CONFIG_HOME/autostart/<application id>.desktop), the
// freedesktop counterpart of a login item. The state lives in that file, not in the settings.
class LaunchAtLogin final {
public:
    // `applicationId` names the entry; `program` is the executable that the session starts.
    LaunchAtLogin(QString applicationId, QString program);

    bool isEnabled() const;
    // Writes or removes the entry. On failure returns false and fills `error` with what went wrong.
    bool setEnabled(bool enabled, QString* error = nullptr) const;

    QString entryPath() const;

private:
    QString entryText() const;

    QString m_applicationId;
    QString m_program;
};

} // namespace quillwork

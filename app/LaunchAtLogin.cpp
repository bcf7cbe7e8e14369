#include "app/LaunchAtLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace quillwork {

namespace {

// An Exec argument quoted as freedesktop.org desktop entries want it: inside double quotes a double quote, backtick,
// dollar sign or backslash takes a backslash, and a literal % is doubled since the launcher reads %-codes first.
QString quotedExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString applicationId, QString program)
    : m_applicationId(std::move(applicationId))
    , m_program(std::move(program))
{}

QString LaunchAtLogin::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           m_applicationId + QStringLiteral(".desktop");
}

bool LaunchAtLogin::isEnabled() const
{
    return QFileInfo::exists(entryPath());
}

bool LaunchAtLogin::setEnabled(bool enabled, QString* error) const
{
    const QString path = entryPath();
    if (!enabled) {
        QFile entry(path);
        if (!entry.exists() || entry.remove())
            return true;
        if (error)
            *error = entry.errorString();
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile entry(path);
    if (entry.open(QIODevice::WriteOnly) && entry.write(entryText().toUtf8()) >= 0 && entry.commit())
        return true;
    if (error)
        *error = entry.errorString();
    return false;
}

QString LaunchAtLogin::entryText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillwork\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedExecArgument(m_program));
}

} // namespace quillwork

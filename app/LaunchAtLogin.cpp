#include "app/LaunchAtLogin.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace quillwork {

namespace {

// A value of type string in a desktop entry. Readers undo these escapes before anything else, and the strict ones
// (systemd's autostart) drop an entry with any other escape.
QString escapedStringValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

// An Exec argument quoted as freedesktop.org desktop entries want it: inside double quotes a double quote, backtick,
// dollar sign or backslash takes a backslash, and a literal % is doubled since the launcher reads %-codes. The Exec
// line is a string value too, so the quoting's backslashes are escaped once more.
QString quotedExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return escapedStringValue(quoted + u'"');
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
    try {
        vectorvault::AtomicFile::write(path, entryText().toUtf8());
        return true;
    } catch (const vectorvault::VectorvaultError& failure) {
        if (error)
            *error = failure.message();
        return false;
    }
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

#include "tests/support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QFile>

namespace quillwork::testing {

namespace {

// A session bus with no service folder at all: no name can be activated.
QByteArray configuration(const QString& folder)
{
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
           folder.toUtf8() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

constexpr int startTimeoutMs = 30'000;

} // namespace

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

bool PrivateSessionBus::start()
{
    if (!m_folder.isValid()) {
        m_error = m_folder.errorString();
        return false;
    }
    QFile config(m_folder.filePath(QStringLiteral("session.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(m_folder.path())) < 0) {
        m_error = config.errorString();
        return false;
    }
    config.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--nosyslog"), QStringLiteral("--print-address")});
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (!m_daemon.canReadLine()) {
        m_error = QStringLiteral("dbus-daemon gave no address: %1").arg(m_daemon.errorString());
        return false;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return true;
}

QString PrivateSessionBus::address() const
{
    return m_address;
}

QString PrivateSessionBus::errorString() const
{
    return m_error;
}

} // namespace quillwork::testing

#include "services/platform/linux/AtspiBusStatus.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace quillwork {

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The bus launcher answers at once when it runs; the settings window must not hang when it does not.
constexpr int callTimeoutMs = 500;

} // namespace

AtspiBusStatus::AtspiBusStatus(const QDBusConnection& sessionBus)
    : m_sessionBus(sessionBus)
{}

bool AtspiBusStatus::isTrusted()
{
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    const QDBusMessage reply = m_sessionBus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool AtspiBusStatus::requestTrust()
{
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Set"));
    call << statusInterface << enabledProperty << QVariant::fromValue(QDBusVariant(true));
    m_sessionBus.call(call, QDBus::Block, callTimeoutMs);
    return isTrusted();
}

} // namespace quillwork

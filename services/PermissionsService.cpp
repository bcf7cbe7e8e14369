#include "services/PermissionsService.h"

#include "base/Log.h"

#include <QTimer>

namespace quillwork {

PermissionsService::PermissionsService(AccessibilityTrust& trust, std::chrono::milliseconds checkInterval,
                                       QObject* parent)
    : QObject(parent)
    , m_trust(trust)
    , m_checkInterval(checkInterval)
    , m_isTrusted(trust.isTrusted())
{}

void PermissionsService::requestAccessibility()
{
    if (m_trust.requestTrust()) {
        logLine(QStringLiteral("+> AX permissions enabled"));
    } else {
        logLine(QStringLiteral("-> AX permissions not granted"));
    }
}

void PermissionsService::scheduleTrustCheck()
{
    QTimer::singleShot(m_checkInterval, this, &PermissionsService::checkTrust);
}

void PermissionsService::checkTrust()
{
    const bool trusted = m_trust.isTrusted();
    if (trusted != m_isTrusted) {
        m_isTrusted = trusted;
        Q_EMIT isTrustedChanged(m_isTrusted);
    }
    if (!m_isTrusted) {
        scheduleTrustCheck();
    }
}

} // namespace quillwork

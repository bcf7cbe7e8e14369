#pragma once

#include "services/platform/AccessibilityTrust.h"

#include <QDBusConnection>

namespace quillwork {

// Accessibility on Linux is trusted when the accessibility bus is switched on (org.a11y.Status.IsEnabled, which
// screen readers set and toolkits follow); asking for trust switches it on.
class AtspiBusStatus final : public AccessibilityTrust {
public:
    explicit AtspiBusStatus(const QDBusConnection& sessionBus = QDBusConnection::sessionBus());

    bool isTrusted() override;
    bool requestTrust() override;

private:
    QDBusConnection m_sessionBus;
};

} // namespace quillwork

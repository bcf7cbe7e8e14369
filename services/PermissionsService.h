#pragma once

#include "services/platform/AccessibilityTrust.h"

#include <QObject>

#include <chrono>

namespace quillwork {

// Whether Quillwork may read and write other applications' text, for the settings window's Accessibility row:
// asks the desktop to allow it, and re-checks every second (the check interval) until it is allowed. Main thread
// only.
class PermissionsService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PermissionsService)
    Q_PROPERTY(bool isTrusted READ isTrusted NOTIFY isTrustedChanged)

public:
    static constexpr std::chrono::milliseconds trustCheckInterval{1000};

    // Starts with the desktop's current answer.
    explicit PermissionsService(AccessibilityTrust& trust, std::chrono::milliseconds checkInterval = trustCheckInterval,
                                QObject* parent = nullptr);

    bool isTrusted() const { return m_isTrusted; }

    // Asks the desktop to turn accessibility on and logs the answer; isTrusted follows at the next check.
    void requestAccessibility();
    // Checks again after the check interval, and again after each interval while not trusted.
    void scheduleTrustCheck();
    void checkTrust();

Q_SIGNALS:
    void isTrustedChanged(bool isTrusted);

private:
    AccessibilityTrust& m_trust;
    std::chrono::milliseconds m_checkInterval;
    bool m_isTrusted = false;
};

} // namespace quillwork

#include "settings/AccessibilityRow.h"

#include "base/Log.h"
#include "services/PermissionsService.h"
#include "settings/SettingsStyle.h"
#include "settings/StatusLight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillwork {

AccessibilityRow::AccessibilityRow(AccessibilityTrust& trust, QWidget* parent)
    : QWidget(parent)
    , m_trust(trust)
    , m_enable(new QPushButton(tr("Enable Accessibility"), this))
    , m_light(new StatusLight(this))
    , m_unavailable(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_enable);
    row->addWidget(m_light, 1);
    column->addLayout(row);
    m_unavailable->setWordWrap(true);
    SettingsStyle::setTextColour(m_unavailable, SettingsStyle::orange());
    m_unavailable->setText(tr("This desktop session has no accessibility service (AT-SPI) that could be turned on, so "
                              "Quillwork cannot read or replace the selected text of other applications here."));
    m_unavailable->hide();
    column->addWidget(m_unavailable);
    connect(m_enable, &QPushButton::clicked, this, &AccessibilityRow::enableAccessibility);

    // Asking for access would switch accessibility on for the whole desktop session; that waits for the button.
    const bool trusted = m_trust.isTrusted();
    logLine(trusted ? QStringLiteral("+> AX permissions enabled") : QStringLiteral("-> AX permissions not granted"));
    showTrust(trusted);
}

AccessibilityRow::~AccessibilityRow() = default;

bool AccessibilityRow::isPolling() const
{
    return m_permissions != nullptr;
}

void AccessibilityRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    delete m_permissions;
    m_permissions = new PermissionsService(m_trust, PermissionsService::trustCheckInterval, this);
    connect(m_permissions, &PermissionsService::isTrustedChanged, this, &AccessibilityRow::showTrust);
    showTrust(m_permissions->isTrusted());
    m_permissions->scheduleTrustCheck();
}

void AccessibilityRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The checks stop with the service: nothing polls while the row is off screen.
    delete m_permissions;
}

void AccessibilityRow::showTrust(bool trusted)
{
    m_enable->setEnabled(!trusted);
    if (trusted) {
        m_light->setState(SettingsStyle::green(), tr("Enabled! You can clean selected text."));
        m_unavailable->hide();
    } else {
        m_light->setState(SettingsStyle::red(), tr("Grant to enable cleaning selected text."));
    }
}

void AccessibilityRow::enableAccessibility()
{
    if (!m_permissions)
        return;
    m_permissions->requestAccessibility();
    const bool trusted = m_trust.isTrusted();
    m_unavailable->setVisible(!trusted);
    if (trusted)
        m_permissions->checkTrust();
}

} // namespace quillwork

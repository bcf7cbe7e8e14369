#include "settings/GeneralSettingsView.h"

#include "app/AppSettings.h"
#include "app/LaunchAtLogin.h"
#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "settings/AccessibilityRow.h"
#include "settings/MemorySizeRow.h"
#include "settings/SettingsEnvironment.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutRows.h"
#include "widgets/LoadingView.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillwork {

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(const SettingsEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(environment.appSettings)
    , m_launchAtLoginEntry(environment.launchAtLogin)
    , m_notifications(environment.notifications)
    , m_shortcutRows(new ShortcutRows(environment.shortcuts, environment.appSettings, this))
    , m_accessibilityRow(new AccessibilityRow(environment.accessibilityTrust, this))
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(m_shortcutRows);
    column->addSpacing(10);
    column->addWidget(m_accessibilityRow);
    column->addWidget(divider(this));
    addToggles(column);
    addNotificationsRow(column);
    column->addWidget(divider(this));
    if (environment.memory)
        column->addWidget(memoryBlock(*environment.memory, environment.confirmWipe));
    column->addStretch(1);
    refresh();
}

// The memory is loaded each time the tab comes on screen; its row then follows the controller's changes.
QWidget* GeneralSettingsView::memoryBlock(SimilarityIndexController& memory,
                                          const std::function<bool(QMessageBox&)>& confirmWipe)
{
    return new LoadingView<SimilarityIndexController::IndexPointer>(
        [&memory] { return memory.index(); },
        [&memory, confirmWipe](const SimilarityIndexController::IndexPointer& index) {
            return new MemorySizeRow(memory, index, confirmWipe);
        },
        this);
}

void GeneralSettingsView::addToggles(QVBoxLayout* column)
{
    m_launchAtLogin = new QCheckBox(tr("Launch at login"), this);
    connect(m_launchAtLogin, &QCheckBox::toggled, this, &GeneralSettingsView::setLaunchAtLogin);
    column->addWidget(m_launchAtLogin);
    m_launchAtLoginError = new QLabel(this);
    m_launchAtLoginError->setWordWrap(true);
    SettingsStyle::setTextColour(m_launchAtLoginError, SettingsStyle::red());
    m_launchAtLoginError->hide();
    column->addWidget(m_launchAtLoginError);

    m_playSounds = new QCheckBox(tr("Play sounds"), this);
    connect(m_playSounds, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_appSettings.playSounds())
            m_appSettings.setPlaySounds(on);
    });
    column->addWidget(m_playSounds);
}

void GeneralSettingsView::addNotificationsRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    m_showNotifications = new QCheckBox(tr("Show notifications"), this);
    connect(m_showNotifications, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_appSettings.showNotifications())
            m_appSettings.setShowNotifications(on);
    });
    m_enableNotifications = new QPushButton(tr("Enable notifications..."), this);
    // The freedesktop service asks for no permission: the test notification shows whether notifications arrive.
    connect(m_enableNotifications, &QPushButton::clicked, this, [this] {
        m_notifications.sendUserNotification(QStringLiteral("Quillwork"), tr("Notifications enabled."), true);
    });
    row->addWidget(m_showNotifications);
    row->addStretch(1);
    row->addWidget(m_enableNotifications);
    column->addLayout(row);
}

void GeneralSettingsView::setLaunchAtLogin(bool enabled)
{
    if (enabled == m_launchAtLoginEntry.isEnabled())
        return;
    QString error;
    if (m_launchAtLoginEntry.setEnabled(enabled, &error)) {
        m_launchAtLoginError->hide();
        return;
    }
    logLine(QStringLiteral("Error(launchAtLogin,%1): %2")
                .arg(enabled ? QStringLiteral("enable") : QStringLiteral("disable"), error));
    m_launchAtLoginError->setText(tr("Could not change launch at login: %1").arg(error));
    m_launchAtLoginError->show();
    const QSignalBlocker blocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(m_launchAtLoginEntry.isEnabled());
}

void GeneralSettingsView::refresh()
{
    const QSignalBlocker launchBlocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(m_launchAtLoginEntry.isEnabled());
    const QSignalBlocker soundsBlocker(m_playSounds);
    m_playSounds->setChecked(m_appSettings.playSounds());
    const QSignalBlocker notificationsBlocker(m_showNotifications);
    m_showNotifications->setChecked(m_appSettings.showNotifications());
    m_shortcutRows->refresh();
}

} // namespace quillwork

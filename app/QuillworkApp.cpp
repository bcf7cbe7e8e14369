#include "app/QuillworkApp.h"

#include "base/Log.h"
#include "base/UserTraits.h"
#include "services/AnalyticsClient.h"
#include "services/UserNotificationSender.h"

#include <QGuiApplication>
#include <QUuid>

namespace quillwork {

namespace {
const QString productName = QStringLiteral("Quillwork");
}

QuillworkApp::QuillworkApp(AppSettings& settings, BusyFlag& shortcutBusy, AnalyticsClient& analytics,
                           UserNotificationSender& notifications, QObject* parent)
    : QObject(parent)
    , m_appSettings(settings)
    , m_shortcutBusy(shortcutBusy)
    , m_analytics(analytics)
    , m_notifications(notifications)
{
    createUserIdOnFirstStart();
    m_analytics.identify(m_appSettings.userId(), UserTraits{UserTraits::currentVersion(), false});
    m_analytics.screen(QStringLiteral("MenuBar"));

    connect(&m_shortcutBusy, &BusyFlag::changed, this, &QuillworkApp::updateBusy);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &QuillworkApp::onApplicationStateChange);
    }
}

void QuillworkApp::createUserIdOnFirstStart()
{
    if (m_appSettings.userId().isEmpty()) {
        m_appSettings.setUserId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    }
}

AppSettings& QuillworkApp::appSettings()
{
    return m_appSettings;
}

BusyFlag& QuillworkApp::shortcutBusy()
{
    return m_shortcutBusy;
}

bool QuillworkApp::showLoading() const
{
    return m_showLoading;
}

void QuillworkApp::setShowLoading(bool loading)
{
    m_showLoading = loading;
    updateBusy();
}

std::optional<QString> QuillworkApp::showSuccessAlert() const
{
    return m_showSuccessAlert;
}

void QuillworkApp::setShowSuccessAlert(const std::optional<QString>& message)
{
    m_showSuccessAlert = message;
    onSuccessAlertChange();
}

std::optional<QString> QuillworkApp::showErrorAlert() const
{
    return m_showErrorAlert;
}

void QuillworkApp::setShowErrorAlert(const std::optional<QString>& message)
{
    m_showErrorAlert = message;
    onErrorAlertChange();
}

bool QuillworkApp::isBusy() const
{
    return m_busy;
}

void QuillworkApp::openURL(const QUrl& url)
{
    Q_EMIT urlOpened(url);
}

void QuillworkApp::reportOpenedURL(const QUrl& url)
{
    m_analytics.openedURL(url);
}

void QuillworkApp::onSuccessAlertChange()
{
    if (!m_showSuccessAlert) {
        return;
    }
    m_analytics.track(QStringLiteral("copied"));
    if (m_appSettings.showNotifications()) {
        notify(m_showSuccessAlert.value_or(QStringLiteral("Success: action completed.")));
    }
    setShowSuccessAlert(std::nullopt);
}

void QuillworkApp::onErrorAlertChange()
{
    if (!m_showErrorAlert) {
        return;
    }
    m_analytics.track(QStringLiteral("error"));
    if (m_appSettings.showNotifications()) {
        notify(QStringLiteral("An error occurred. Please try again. \n") + *m_showErrorAlert);
    }
    setShowErrorAlert(std::nullopt);
}

void QuillworkApp::notify(const QString& message)
{
    m_notifications.sendUserNotification(productName, message, m_appSettings.playSounds());
}

void QuillworkApp::onApplicationStateChange(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationInactive:
        logLine(QStringLiteral("-> Moved to inactive"));
        break;
    case Qt::ApplicationActive:
        logLine(QStringLiteral("-> Moved to foreground - now active"));
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        logLine(QStringLiteral("-> Moved to background"));
        break;
    }
}

void QuillworkApp::updateBusy()
{
    const bool busy = m_showLoading || m_shortcutBusy.isLoading();
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged(busy);
    }
}

} // namespace quillwork

#pragma once

#include "app/AppSettings.h"
#include "app/BusyFlag.h"

#include <QObject>
#include <QUrl>

#include <optional>

namespace quillwork {

class AnalyticsClient;
class UserNotificationSender;

// The application's own state: the process's settings object and shortcut actions' busy flag, which it is handed,
// and the three values the menu reports its actions through (its busy flag, a success message, an error message).
// Creating it runs the start-up: the user id on the first start, the analytics identify call and the screen event
// "MenuBar". A message the menu sets is reported (the track event "copied" or "error", a notification when
// "showNotifications" is on) and cleared again. A URL handed to the application goes to whoever
// listens: the settings content reports it while it is shown.
class QuillworkApp final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuillworkApp)

public:
    QuillworkApp(AppSettings& settings, BusyFlag& shortcutBusy, AnalyticsClient& analytics,
                 UserNotificationSender& notifications, QObject* parent = nullptr);

    AppSettings& appSettings();
    // Set while a clean-text or screen-capture shortcut action runs.
    BusyFlag& shortcutBusy();

    bool showLoading() const;
    void setShowLoading(bool loading);
    std::optional<QString> showSuccessAlert() const;
    void setShowSuccessAlert(const std::optional<QString>& message);
    std::optional<QString> showErrorAlert() const;
    void setShowErrorAlert(const std::optional<QString>& message);

    // What the tray's busy symbol shows: a menu action runs, or a shortcut action holds its flag.
    bool isBusy() const;

    // Hands the application a URL the desktop opened with it.
    void openURL(const QUrl& url);
    // The analytics client's opened-URL call, with no further options.
    void reportOpenedURL(const QUrl& url);

Q_SIGNALS:
    void busyChanged(bool busy);
    void urlOpened(const QUrl& url);

private:
    void createUserIdOnFirstStart();
    void onSuccessAlertChange();
    void onErrorAlertChange();
    void notify(const QString& message);
    void onApplicationStateChange(Qt::ApplicationState state);
    void updateBusy();

    AppSettings& m_appSettings;
    BusyFlag& m_shortcutBusy;
    AnalyticsClient& m_analytics;
    UserNotificationSender& m_notifications;
    bool m_showLoading = false;
    std::optional<QString> m_showSuccessAlert;
    std::optional<QString> m_showErrorAlert;
    bool m_busy = false;
};

} // namespace quillwork

#pragma once

#include "menu/ScreenCaptureRun.h"
#include "services/network/ServiceEndpoints.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace quillwork {

class AppSettings;
class BusyFlag;
class ChatReply;
class ScreenshotService;
class SimilarityIndexController;
class UserNotificationSender;

// The screen-capture shortcut: shows OpenAI's vision model the first screen, and memorizes the model's
// description of it (with all the text it read) as an entry of source "image". It needs an OpenAI token, whatever
// back-end chat uses; without one the settings window opens. One run at a time; the application's busy flag is set
// while it runs, and always released. Failures are told in a notification.
class ScreenshotAction final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenshotAction)

public:
    // OpenAI's model that reads images: the one place to change when OpenAI retires it.
    static inline const QString visionChatModel = QStringLiteral("gpt-4-vision-preview");
    static inline const QString instruction = QStringLiteral("Describe the image and return all of the text in it.");
    static constexpr int captureWidth = 512;
    static constexpr double compressionFactor = 0.4;
    static constexpr int maxAnswerTokens = 300;

    ScreenshotAction(AppSettings& settings, BusyFlag& busy, ScreenshotService& screenshots,
                     SimilarityIndexController& memory, QNetworkAccessManager& network, ServiceEndpoints endpoints,
                     UserNotificationSender& notifications, std::function<void()> beep, QObject* parent = nullptr);
    ~ScreenshotAction() override;

    // Starts a run unless the application is busy, a run is going, or no vision model is available.
    void performScreenshot();

Q_SIGNALS:
    // The run is over, whatever its outcome.
    void finished();

private:
    void run();
    void describe(const QByteArray& jpeg);
    void memorize(const std::optional<QString>& answer);
    void fail(const QString& logText, const QString& message);
    // Tells the user what went wrong (its log line already written) and ends the run.
    void notifyFailure(const QString& message);
    void finish();

    AppSettings& m_settings;
    BusyFlag& m_busy;
    SimilarityIndexController& m_memory;
    QNetworkAccessManager& m_network;
    ServiceEndpoints m_endpoints;
    UserNotificationSender& m_notifications;
    ScreenCaptureRun m_run;
    QPointer<ChatReply> m_reply;
    bool m_running = false;
};

} // namespace quillwork

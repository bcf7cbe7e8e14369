#include "menu/ScreenshotAction.h"

#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "services/chat/ChatService.h"
#include "services/clients/ImageMessage.h"
#include "services/clients/OpenAIClient.h"
#include "services/network/ServiceFailure.h"
#include "services/platform/ScreenshotError.h"
#include "vectorvault/Continuation.h"

namespace quillwork {

namespace {

const QString errorTitle = QStringLiteral("Quillwork error");
const QString chatLogPrefix = QStringLiteral("Error(TextTransformMenuView.performScreenshot,screenshot,chat): ");
const QString answerLogPrefix =
    QStringLiteral("Error(TextTransformMenuView.performScreenshot,screenshot,embed,save): ");

} // namespace

ScreenshotAction::ScreenshotAction(AppSettings& settings, BusyFlag& busy, ScreenshotService& screenshots,
                                   SimilarityIndexController& memory, QNetworkAccessManager& network,
                                   ServiceEndpoints endpoints, UserNotificationSender& notifications,
                                   std::function<void()> beep, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_busy(busy)
    , m_memory(memory)
    , m_network(network)
    , m_endpoints(std::move(endpoints))
    , m_notifications(notifications)
    , m_run(
          settings, screenshots, [&busy](bool loading) { busy.setLoading(loading); }, std::move(beep))
{}

ScreenshotAction::~ScreenshotAction()
{
    if (m_reply) {
        m_reply->abort();
    }
}

void ScreenshotAction::performScreenshot()
{
    if (m_busy.isLoading() || m_running || m_settings.availableVisionModels().isEmpty()) {
        return;
    }
    m_running = true;
    run();
}

void ScreenshotAction::run()
{
    if (!ChatService::requireBackEnd(m_settings, Provider::openai)) {
        m_notifications.sendUserNotification(
            errorTitle,
            tr("The screen-capture shortcut shows the screen to OpenAI: add your OpenAI API token in the "
               "settings."),
            m_settings.playSounds());
        m_running = false;
        Q_EMIT finished();
        return;
    }
    m_run.begin(
        captureWidth, compressionFactor, this,
        [this](const QList<QByteArray>& jpegs) {
            if (jpegs.isEmpty()) {
                const QString message = screenshotErrorText(ScreenshotError::displayListError);
                fail(ScreenCaptureRun::failureLogPrefix + message, message);
                return;
            }
            describe(jpegs.first());
        },
        [this](const QString& message) { notifyFailure(message); });
}

void ScreenshotAction::describe(const QByteArray& jpeg)
{
    logLine(QStringLiteral("actual size of image in KB: %f ") + QString::number(double(jpeg.size()) / 1000.0));
    const QList<ImageMessage> parts{
        ImageMessage::textPart(instruction),
        ImageMessage::image(QString::fromLatin1(jpeg.toBase64()), QStringLiteral("high"), QStringLiteral("jpeg"))};
    logLine(QStringLiteral("Sending image message: a text and a JPEG of %1 bytes").arg(jpeg.size()));
    const OpenAIClient client(m_network, m_endpoints.openAI, m_settings.openAIToken(), m_endpoints.timeouts());
    m_reply = client.chat(visionChatModel, parts, maxAnswerTokens, this);
    connect(m_reply, &ChatReply::completed, this, [this](const std::optional<QString>& answer) {
        m_reply->deleteLater();
        memorize(answer);
    });
    connect(m_reply, &ChatReply::failed, this, [this](const NetworkError& error) {
        m_reply->deleteLater();
        fail(chatLogPrefix + error.message,
             tr("The screen could not be described: %1").arg(explainedFailure(error, Provider::openai).message));
    });
}

void ScreenshotAction::memorize(const std::optional<QString>& answer)
{
    if (!answer || answer->trimmed().isEmpty()) {
        const QString message = tr("OpenAI's answer held no description of the screen.");
        fail(answerLogPrefix + message, message);
        return;
    }
    logLine(QStringLiteral("=> Screen description ") + contentSize(*answer));
    vectorvault::continueOn(this, m_memory.memorize(*answer, QString(), QStringLiteral("image")))
        .then([this](const MemorizeOutcome& outcome) {
            if (const std::optional<QString> error = outcome.errorMessage()) {
                fail(chatLogPrefix + *error, *error);
                return;
            }
            logLine(QStringLiteral("=> Screenshot description memorized."));
            finish();
        });
}

void ScreenshotAction::fail(const QString& logText, const QString& message)
{
    logLine(logText);
    notifyFailure(message);
}

void ScreenshotAction::notifyFailure(const QString& message)
{
    m_notifications.sendUserNotification(errorTitle, message, m_settings.playSounds());
    finish();
}

void ScreenshotAction::finish()
{
    m_run.end();
    m_running = false;
    Q_EMIT finished();
}

} // namespace quillwork

#include "menu/MenuScreenCapture.h"

#include "app/QuillworkApp.h"
#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "menu/RecognisedText.h"
#include "services/chat/ChatService.h"
#include "services/platform/TextRecognizer.h"
#include "vectorvault/Continuation.h"

namespace quillwork {

MenuScreenCapture::MenuScreenCapture(QuillworkApp& app, ScreenshotService& screenshots, TextRecognizer& recognizer,
                                     SimilarityIndexController& memory, std::function<void()> beep, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_recognizer(recognizer)
    , m_memory(memory)
    , m_run(
          app.appSettings(), screenshots, [&app](bool loading) { app.setShowLoading(loading); }, std::move(beep))
{}

void MenuScreenCapture::performScreenshot()
{
    if (m_running) {
        return;
    }
    if (!ChatService::requireBackEnd(m_app.appSettings())) {
        return;
    }
    m_running = true;
    m_run.beginAtFullSize(
        [this](const QList<QImage>& screens) {
            if (screens.isEmpty()) {
                fail(QStringLiteral("No results"));
                return;
            }
            // Only the first screen is read; the others are captured and dropped.
            recognizeScreenshotText(screens.first());
        },
        [this](const QString& message) { fail(message); });
}

void MenuScreenCapture::recognizeScreenshotText(const QImage& screen)
{
    logLine(QStringLiteral("apple vision..."));
    vectorvault::continueOn(this, m_recognizer.recognizeText(screen)).then([this](const std::optional<QString>& text) {
        memorize(text);
    });
}

void MenuScreenCapture::memorize(const std::optional<QString>& text)
{
    if (!text || !holdsWordOfLetters(*text)) {
        logLine(QStringLiteral("No text"));
        fail(tr("No text was recognised on the screen."));
        return;
    }
    logLine(QStringLiteral("screenshot text ") + contentSize(*text));
    vectorvault::continueOn(this, m_memory.memorize(*text, QString(), QStringLiteral("image")))
        .then([this](const MemorizeOutcome& outcome) {
            if (const std::optional<QString> error = outcome.errorMessage()) {
                fail(*error);
                return;
            }
            m_app.setShowSuccessAlert(successMessage);
            finish();
        });
}

void MenuScreenCapture::fail(const QString& message)
{
    m_app.setShowErrorAlert(message);
    finish();
}

void MenuScreenCapture::finish()
{
    m_run.end();
    m_running = false;
    Q_EMIT finished();
}

} // namespace quillwork

#include "menu/ScreenCaptureRun.h"

#include "app/SoundCue.h"
#include "base/Log.h"
#include "services/ScreenshotService.h"
#include "vectorvault/Continuation.h"

#include <utility>

namespace quillwork {

ScreenCaptureRun::ScreenCaptureRun(AppSettings& settings, ScreenshotService& screenshots,
                                   std::function<void(bool)> setBusy, std::function<void()> beep)
    : m_settings(settings)
    , m_screenshots(screenshots)
    , m_setBusy(std::move(setBusy))
    , m_beep(std::move(beep))
{}

void ScreenCaptureRun::begin(int maxWidth, double compressionFactor, QObject* context, Captured captured, Failed failed)
{
    start();
    vectorvault::continueOn(context, m_screenshots.captureScreens(maxWidth, compressionFactor))
        .then([captured = std::move(captured), failed = std::move(failed)](const ScreenshotService::Capture& capture) {
            if (!failedAsAWhole(capture.error, failed)) {
                captured(capture.jpegs);
            }
        });
}

void ScreenCaptureRun::beginAtFullSize(Grabbed grabbed, Failed failed)
{
    start();
    const ScreenshotBackend::Grab grab = m_screenshots.grabScreens();
    if (!failedAsAWhole(grab.error, failed)) {
        grabbed(grab.images);
    }
}

void ScreenCaptureRun::start()
{
    m_setBusy(true);
    beepWhenWanted();
    logLine(QStringLiteral("=> Querying..."));
}

void ScreenCaptureRun::end()
{
    m_setBusy(false);
    beepWhenWanted();
}

void ScreenCaptureRun::beepWhenWanted() const
{
    playSoundCue(m_settings, m_beep);
}

bool ScreenCaptureRun::failedAsAWhole(const std::optional<ScreenshotError>& error, const Failed& failed)
{
    if (!error) {
        return false;
    }
    const QString message = screenshotErrorText(*error);
    logLine(failureLogPrefix + message);
    failed(message);
    return true;
}

} // namespace quillwork

#include "menu/ScreenCaptureRun.h"

#include "app/SoundCue.h"
#include "base/Log.h"
#include "services/ScreenshotService.h"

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
    m_setBusy(true);
    beepWhenWanted();
    logLine(QStringLiteral("=> Querying..."));
    m_screenshots.captureScreens(maxWidth, compressionFactor)
        .then(context,
              [captured = std::move(captured), failed = std::move(failed)](const ScreenshotService::Capture& capture) {
                  if (capture.error) {
                      const QString message = screenshotErrorText(*capture.error);
                      logLine(failureLogPrefix + message);
                      failed(message);
                      return;
                  }
                  captured(capture.jpegs);
              });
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

} // namespace quillwork

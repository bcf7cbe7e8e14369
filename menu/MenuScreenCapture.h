#pragma once

#include "menu/ScreenCaptureRun.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace quillwork {

class QuillworkApp;
class ScreenshotService;
class SimilarityIndexController;
class TextRecognizer;

// The menu's "Capture screen...": reads the text of the first screen on this machine, at its full size since the
// recogniser needs every pixel, and memorizes it with the source "image" when it holds a word. Reports through the
// application's busy flag and messages, beeps at its start and end when sounds are on. One run at a time: choosing the
// item again during a run does nothing. Main thread.
class MenuScreenCapture final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuScreenCapture)

public:
    static inline const QString successMessage = QStringLiteral("Screenshot text memorized.");

    MenuScreenCapture(QuillworkApp& app, ScreenshotService& screenshots, TextRecognizer& recognizer,
                      SimilarityIndexController& memory, std::function<void()> beep, QObject* parent = nullptr);

    void performScreenshot();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The run is over, whatever its outcome.
    void finished();

private:
    void recognizeScreenshotText(const QImage& screen);
    void memorize(const std::optional<QString>& text);
    void fail(const QString& message);
    void finish();

    QuillworkApp& m_app;
    TextRecognizer& m_recognizer;
    SimilarityIndexController& m_memory;
    ScreenCaptureRun m_run;
    bool m_running = false;
};

} // namespace quillwork

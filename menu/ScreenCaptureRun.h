#pragma once

#include "services/platform/ScreenshotError.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace quillwork {

class AppSettings;
class ScreenshotService;

// How both screen-capture roads (the menu's text recognition, the shortcut's vision model) start and end around
// their own work: a run holds the road's busy flag, beeps as it starts and ends when sounds are on, and captures
// every screen; a capture that failed as a whole is logged and handed on as the words the user is told. Main thread.
class ScreenCaptureRun final {
public:
    static inline const QString failureLogPrefix =
        QStringLiteral("Error(TextTransformMenuView.performScreenshot,screenshot): ");

    using Captured = std::function<void(const QList<QByteArray>& jpegs)>;
    using Grabbed = std::function<void(const QList<QImage>& screens)>;
    using Failed = std::function<void(const QString& message)>;

    ScreenCaptureRun(AppSettings& settings, ScreenshotService& screenshots, std::function<void(bool)> setBusy,
                     std::function<void()> beep);

    // Sets the busy flag, beeps and captures every screen; then hands on, while `context` lives, the screens'
    // JPEGs (one per screen, perhaps none) or the failed capture's message.
    void begin(int maxWidth, double compressionFactor, QObject* context, Captured captured, Failed failed);
    // The same with every screen's image at its full size, handed on before this returns.
    void beginAtFullSize(Grabbed grabbed, Failed failed);
    // Releases the busy flag and beeps.
    void end();

private:
    void start();
    void beepWhenWanted() const;
    // Logs the failure of a capture as a whole and hands its message on; false when there is none.
    static bool failedAsAWhole(const std::optional<ScreenshotError>& error, const Failed& failed);

    AppSettings& m_settings;
    ScreenshotService& m_screenshots;
    std::function<void(bool)> m_setBusy;
    std::function<void()> m_beep;
};

} // namespace quillwork

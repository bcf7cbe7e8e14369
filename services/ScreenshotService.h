#pragma once

#include "services/platform/ScreenshotBackend.h"
#include "services/platform/ScreenshotError.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>

#include <optional>

namespace quillwork {

// Captures every screen for the two screen-capture roads: at its full size for the menu's text recognition, which
// needs every pixel, and as a JPEG no wider than asked for the shortcut's vision model. The pixels are taken on the
// calling (main) thread, where the desktop hands them over; scaling and encoding run on a worker thread.
class ScreenshotService final {
public:
    struct Capture {
        QList<QByteArray> jpegs;              // one per screen, in the desktop's order
        std::optional<ScreenshotError> error; // set when the capture failed as a whole
    };

    explicit ScreenshotService(ScreenshotBackend& backend);

    // Every screen's image as the desktop gives it: full size, nothing lost to scaling or compression.
    ScreenshotBackend::Grab grabScreens();

    // `compressionFactor` runs from 0 (smallest file) to 1 (best quality).
    QFuture<Capture> captureScreens(int maxWidth, double compressionFactor);

    // The image scaled down to `maxWidth`, keeping its proportions; a narrower image is never enlarged.
    static QImage resize(const QImage& image, int maxWidth);

private:
    ScreenshotBackend& m_backend;
};

} // namespace quillwork

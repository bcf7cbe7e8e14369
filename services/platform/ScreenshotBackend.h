#pragma once

#include "services/platform/ScreenshotError.h"

#include <QImage>
#include <QList>

#include <optional>

namespace quillwork {

// Takes the image of every screen of the desktop at its full size, in the order the desktop lists the screens.
// Called on the main thread; it only copies pixels, the scaling and encoding are the caller's.
class ScreenshotBackend {
public:
    struct Grab {
        QList<QImage> images;
        std::optional<ScreenshotError> error; // set when there are no images
    };

    virtual ~ScreenshotBackend() = default;

    virtual Grab grabScreens() = 0;
};

} // namespace quillwork

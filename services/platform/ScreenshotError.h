#pragma once

#include <QString>

#include <cstdint>

namespace quillwork {

// Why a screen capture gave no images.
enum class ScreenshotError : std::uint8_t {
    displayListError,        // the desktop lists no screen to capture
    screenshotCreationError, // a screen's image could not be made
    imageConversionError,    // a screen's image could not be scaled or encoded as JPEG
    unsupportedSession,      // the session gives no access to the screen's pixels (Wayland without XWayland)
};

// What the user is told, naming what to fix where there is something to fix.
QString screenshotErrorText(ScreenshotError error);

} // namespace quillwork

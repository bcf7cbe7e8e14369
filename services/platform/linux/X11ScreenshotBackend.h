#pragma once

#include "services/platform/ScreenshotBackend.h"

namespace quillwork {

// The screens' pixels read from the X server (QScreen::grabWindow of the root window, one screen at a time).
class X11ScreenshotBackend final : public ScreenshotBackend {
public:
    // Qt runs on X11 (or XWayland). Elsewhere there is no root window, and Qt would give black images.
    static bool isSupportedHere();

    Grab grabScreens() override;
};

} // namespace quillwork

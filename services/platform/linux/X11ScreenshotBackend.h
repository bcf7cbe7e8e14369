#pragma once

#include "services/platform/ScreenshotBackend.h"

namespace quillwork {

// The screens' pixels read from the X server (QScreen::grabWindow of the root window, one screen at a time). Under
// a Wayland session without XWayland there is no such window: it reports the session as unsupported rather than
// return the black image that Qt would give there.
class X11ScreenshotBackend final : public ScreenshotBackend {
public:
    Grab grabScreens() override;
};

} // namespace quillwork

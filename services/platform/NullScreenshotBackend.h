#pragma once

#include "services/platform/ScreenshotBackend.h"

namespace quillwork {

// Where the session gives no access to the screens' pixels (Wayland without XWayland): every capture reports the
// session as unsupported, never a black image.
class NullScreenshotBackend final : public ScreenshotBackend {
public:
    Grab grabScreens() override { return {{}, ScreenshotError::unsupportedSession}; }
};

} // namespace quillwork

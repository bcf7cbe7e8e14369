#pragma once

#include "services/platform/AccessibilityTrust.h"

namespace quillwork::testing {

// The desktop's accessibility switch: off until asked for, unless the desktop has no accessibility service.
class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    bool trusted = false;
    bool serviceAvailable = true;
    int requests = 0;

    bool isTrusted() override { return trusted; }
    bool requestTrust() override
    {
        ++requests;
        trusted = trusted || serviceAvailable;
        return trusted;
    }
};

} // namespace quillwork::testing

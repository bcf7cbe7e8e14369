#pragma once

#include "services/platform/AccessibilityTrust.h"

namespace quillwork {

// Where the desktop has no accessibility service: never trusted.
class NullAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isTrusted() override { return false; }
    bool requestTrust() override { return false; }
};

} // namespace quillwork

#pragma once

namespace quillwork {

// Whether other applications' text can be read and written through the desktop's accessibility service.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;

    virtual bool isTrusted() = 0;
    // Asks the desktop to turn accessibility on; true when it is on afterwards.
    virtual bool requestTrust() = 0;
};

} // namespace quillwork

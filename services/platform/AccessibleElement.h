#pragma once

namespace quillwork {

// A user-interface element of another application, as the selected-text back-end found it. Opaque to the rest of
// the program: only the back-end that made it can read or write through it.
class AccessibleElement {
public:
    AccessibleElement() = default;
    virtual ~AccessibleElement() = default;
    AccessibleElement(const AccessibleElement&) = delete;
    AccessibleElement& operator=(const AccessibleElement&) = delete;
};

} // namespace quillwork

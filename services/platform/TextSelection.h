#pragma once

#include "services/platform/AccessibleElement.h"

#include <QString>

#include <memory>

namespace quillwork {

// What the user had selected when it was read: the element, the range in the element's own offsets, and the text.
// Kept so that an answer is written back only where that text still stands.
struct TextSelection {
    std::shared_ptr<const AccessibleElement> element;
    int start = 0;
    int end = 0;
    QString text;
};

} // namespace quillwork

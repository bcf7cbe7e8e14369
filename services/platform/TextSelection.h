#pragma once

#include "services/platform/AccessibleElement.h"

#include <QString>

#include <memory>

namespace quillwork {

// What the user had selected when it was read: the element, the range in the element's own offsets, and the text.
// Kept so that an answer is written back only where that text still stands.
struct TextSelection {
    // How an answer can reach the application: written into the element, pasted over the selection with the paste
    // key, or only offered on the clipboard (a terminal, a read-only text). Where the application does not show
    // whether the place takes typed text (a browser that keeps its page off the accessibility bus), the paste key is
    // pressed and the answer stays on the clipboard as well.
    enum class Road { inPlace, paste, pasteUnconfirmed, clipboard };

    std::shared_ptr<const AccessibleElement> element;
    int start = 0;
    int end = 0;
    QString text;
    Road road = Road::inPlace;
};

} // namespace quillwork

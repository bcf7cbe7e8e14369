#pragma once

#include "services/platform/TextSelection.h"

#include <optional>

namespace quillwork {

// What a read of the selection found.
struct SelectionRead {
    // None when nothing is selected, or when what is selected cannot be read.
    std::optional<TextSelection> selection;
    // Something is selected, but its text cannot be read there: the application shows it only as objects (a web
    // page's paragraphs) whose text it does not give.
    bool textUnreadable = false;
};

} // namespace quillwork

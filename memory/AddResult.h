#pragma once

#include <QStringList>

namespace quillwork {

// What one add did with its text: how many chunks were stored and why the others were not.
struct AddResult {
    int chunks = 0;
    int stored = 0;
    // The ids of the chunks stored, in order.
    QStringList storedIds;
    // Already in the memory, word for word.
    int duplicates = 0;
    // Nothing but white space.
    int empty = 0;
    // The embedding provider gave no vector.
    int failed = 0;
    // The memory could not be loaded, so nothing could be added.
    bool memoryUnavailable = false;
    // The memory was wiped before the text was stored whole, so none of it is kept.
    bool wiped = false;
};

} // namespace quillwork

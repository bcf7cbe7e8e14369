#pragma once

#include "memory/AddResult.h"

#include <QString>

#include <optional>

namespace quillwork {

// How one memorize ended: its text is in the memory file, or what kept it out. Every window that remembers
// something shows the same words for the same outcome.
struct MemorizeOutcome {
    enum class Status {
        // In the memory file; a text the memory already held counts as remembered.
        remembered,
        // Nothing but blank space: there was no chunk to store.
        nothingToRemember,
        // The memory could not be loaded.
        memoryUnavailable,
        // The embedding provider gave no vector for any chunk.
        notEmbedded,
        // A wipe came before the text was kept; the memory holds none of it.
        wiped,
        // The memory file could not be written, so what the text added was taken back out of the memory.
        notSaved,
    };

    Status status = Status::remembered;
    AddResult added;
    // The store's error when the memory file could not be written.
    QString saveError;

    // The outcome of an add before its save: remembered when there is something to save.
    static MemorizeOutcome ofAdd(const AddResult& added);

    bool isRemembered() const { return status == Status::remembered; }
    // What the user is told; none when the text was remembered.
    std::optional<QString> errorMessage() const;
};

} // namespace quillwork

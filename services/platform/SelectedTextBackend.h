#pragma once

#include "services/platform/SelectionRead.h"
#include "services/platform/TextSelection.h"

#include <QFuture>

#include <optional>

namespace quillwork {

// Reads the selection of the application the user works in, and replaces it. Both run off the main thread (the
// other application may answer slowly, or our own windows may be asked) and report on the returned future.
class SelectedTextBackend {
public:
    enum class WriteResult {
        replaced,                // written into the element
        pasted,                  // pasted over the selection with the paste key
        pastedClipboardNotWhole, // pasted, but the user's clipboard could be put back only in part
        pastedUnconfirmed, // the paste key was pressed where nothing shows whether the place takes text: the answer
                           // is left on the clipboard
        selectionChanged,  // the range no longer holds the text that was read (edited, moved, closed): nothing written
        failed,            // the element does not take the text
        readOnly           // the application takes no typed text (a terminal, a read-only text): nothing written
    };

    virtual ~SelectedTextBackend() = default;

    // The focused element of the active window of another application and its selection; none when there is no
    // such element or it has no selection. An empty selection is none: there is nothing to send.
    virtual QFuture<SelectionRead> readSelection() = 0;
    // Puts the replacement in place of the selection that was read, when that range still holds the same text.
    virtual QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) = 0;
};

} // namespace quillwork

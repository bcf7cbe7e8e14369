#pragma once

#include "services/platform/TextSelection.h"

#include <optional>

namespace quillwork {

// What the accessibility bus tells of the focused text of the active window of another application.
struct AtspiFocus {
    // A selection that is not empty and whose text matches the range the element reports for it.
    std::optional<TextSelection> selection;
    // A focused text was found and, trustworthily, holds no selection (a caret): nothing is selected there.
    bool textWithoutSelection = false;
    // A selection is there, but it holds objects whose text cannot be read: nothing to send.
    bool selectionUnreadable = false;
    // An application that gets its selection offsets wrong reported a selection, but its range is empty or holds
    // another text (Chromium after a character beyond the Basic Multilingual Plane): asked again, it tells no better.
    bool selectionRangeWrong = false;
    // What typing does at the focused place, as far as the accessibility bus shows it.
    enum class Typing {
        unknown,     // the application answered and shows no focused text (Chromium without its renderer's
                     // accessibility, a button)
        noAnswer,    // the application did not answer within the look-up's bound: nothing is known of the place
        offTheBus,   // the window's application is not on the accessibility bus at all
        takesText,   // an editable text
        takesNoText, // a terminal or a read-only text
    };
    Typing typing = Typing::unknown;
    // False where the application's selection range can be off: another witness of the selection wins then.
    bool trustsSelectionOffsets = true;
};

} // namespace quillwork

#pragma once

#include <QString>

#include <optional>

namespace quillwork {

// The clipboard's text as a read of it gave it, or why there is none.
struct ClipboardText {
    enum class Problem {
        empty,        // nothing copied, or nothing that holds data
        image,        // an image, no text
        otherData,    // data of another kind only
        notAnswering, // the application that holds the clipboard did not deliver it in time
        tooLarge      // more text than a read takes
    };

    // Delivered text; it may be empty when the owner offers an empty text.
    std::optional<QString> text;
    Problem problem = Problem::empty;

    static ClipboardText of(const QString& text) { return {text, Problem::empty}; }
    static ClipboardText failed(Problem problem) { return {std::nullopt, problem}; }

    // The words for a read that found no text because the clipboard could not be read (its owner is silent, or the
    // text is too large); none when the clipboard was read.
    std::optional<QString> readFailure() const;
};

} // namespace quillwork

#pragma once

#include <QString>

#include <optional>

namespace quillwork {

struct ClipboardText;

// The copied text a menu prompt works on, or why there is none, in words that tell the user what to do.
struct ClipboardPromptText {
    // More than the largest chat model here reads in one request (about 128,000 tokens).
    static constexpr qsizetype maximumLength = 512 * 1024;

    std::optional<QString> text;
    QString refusal;

    // The clipboard's text as read. Refused: no text at all or only white space, data of another kind only (an
    // image), a text longer than maximumLength characters, and a clipboard that could not be read.
    static ClipboardPromptText from(const ClipboardText& clipboard);
};

} // namespace quillwork

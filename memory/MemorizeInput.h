#pragma once

#include <QString>

#include <optional>

namespace quillwork {

// What a memorize stores, read from the window's two fields as a user means them: an address typed alone in the text
// box (where the cursor starts) is an address to fetch, and an address without a scheme is a web address
// ("example.org/recipe" is "https://example.org/recipe"; one on this machine is http: "localhost:8000/notes.html"
// is "http://localhost:8000/notes.html").
struct MemorizeInput {
    QString text;
    QString address;

    static MemorizeInput of(const QString& typedText, const QString& addressField);
    // What the memory keeps of this input: the typed text without its trailing white space and, when the address
    // gave a page, the address and the page's text after it, each under its heading.
    QString textToStore(const std::optional<QString>& pageText = std::nullopt) const;
    // A text that is one web address and nothing else: with its http or https scheme (in small letters, as the
    // clipboard's rule has it), or starting with "www.". A single word with a dot ("notes.txt", "3.14") is no address.
    static bool isLoneWebAddress(const QString& text);
};

} // namespace quillwork

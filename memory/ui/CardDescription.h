#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillwork {

// What a screen reader says of a memory card beside its text, in the words the card shows: when it was stored and
// the page it came from ("Stored 14:05, from https://example.org/"); empty for a card that shows neither.
QString cardDescription(const std::optional<QString>& created, const std::optional<QUrl>& source);

} // namespace quillwork

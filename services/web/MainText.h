#pragma once

#include <QString>

#include <optional>

namespace quillwork {

// The readable main text of a page: the first <article>, else the first element of class "content", "post" or
// "article" (in that order), else the body; its text with white space collapsed. A page without a body gives none.
std::optional<QString> extractMainText(const QString& html);

} // namespace quillwork

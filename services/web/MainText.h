#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillwork {

// How deep a page's markup may nest to be read: far beyond any real page (browsers flatten their trees at a few
// hundred levels), and shallow enough that parsing stays quick.
inline constexpr int maximumMarkupDepth = 1000;

// Whether the markup opens more than maximumMarkupDepth elements inside each other, counted from its tags without
// parsing it (elements that have no end tag or may leave it out are not counted).
bool nestsTooDeeply(QStringView html);

// The readable main text of a page: the first <article>, else the first element of class "content", "post" or
// "article" (in that order), else the body; its text with white space collapsed. A page without a body gives
// none, and so does a page that nests too deeply.
std::optional<QString> extractMainText(const QString& html);

} // namespace quillwork

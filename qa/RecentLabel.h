#pragma once

#include <QString>

namespace quillwork {

// The longest label of a recent question, in user-perceived characters (grapheme clusters).
inline constexpr int recentLabelLength = 80;

// How a recent question reads in the "Recent" menu: without white space at its ends, and cut to 79 characters and
// "…" when it is longer than 80. An emoji or a letter with its combining marks counts as one character and is
// never split.
QString recentLabel(const QString& question);

} // namespace quillwork

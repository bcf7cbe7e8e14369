#pragma once

#include <QString>

namespace quillwork {

// The string without the run of white space (blanks, tabs, line breaks) at its end; white space elsewhere stays.
QString trimTrailingWhitespace(const QString& text);

} // namespace quillwork

#pragma once

#include <QString>

namespace quillwork {

// The prompt menu's title before any prompt was chosen.
QString noPromptTitle();
// The prompt menu's title while the question goes out without a prompt.
QString selfPromptTitle();
// The prompt menu's title for a prompt of the library: "Improve text ❯ Refine basic errors".
QString promptTitle(const QString& sectionName, const QString& entryName);

} // namespace quillwork

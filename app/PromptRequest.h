#pragma once

#include <QString>

namespace quillwork {

// Where a text asks for the instruction to go: the user can wrap the instruction in a text of their own.
inline const QString promptMarker = QStringLiteral("<<PROMPT>>");

// The request for a prompt run on a text: the prompt in place of every marker of the text, or the prompt followed
// directly by a text without one.
QString promptRequest(const QString& prompt, const QString& text);

} // namespace quillwork

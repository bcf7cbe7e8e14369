#pragma once

#include "vectorvault/VectorvaultLog.h"

#include <QString>

namespace quillwork {

// The program's log lines share the vector library's sink: plain lines on standard output, or a test's sink.
inline void logLine(const QString& line)
{
    vectorvault::log(line);
}

// What a log line may say about the user's own content (selections, prompts, answers, memorized text): its size.
QString contentSize(const QString& userText);

} // namespace quillwork

#pragma once

#include <QString>

#include <functional>

namespace vectorvault {

// The library prints its own lines, without a prefix, through this one function. By default they go to standard
// output; a test can install a sink to read them.
void log(const QString& line);

using LogSink = std::function<void(const QString& line)>;
// Replaces the sink; an empty sink restores standard output. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// What a log line may say about the user's own content (memorized text, a query): its size, never the text.
QString contentSize(const QString& userText);

} // namespace vectorvault

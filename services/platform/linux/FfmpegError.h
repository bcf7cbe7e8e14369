#pragma once

#include <QString>

namespace quillwork {

// FFmpeg's words for one of its error codes, after what was being done: "opening the file: No such file ...".
QString ffmpegError(const QString& doing, int code);

} // namespace quillwork

#include "services/platform/linux/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <array>

namespace quillwork {

QString ffmpegError(const QString& doing, int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return QStringLiteral("%1: %2").arg(doing, QString::fromUtf8(text.data()));
}

} // namespace quillwork

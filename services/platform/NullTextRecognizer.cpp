#include "services/platform/NullTextRecognizer.h"

#include "base/Log.h"

namespace quillwork {

QFuture<std::optional<QString>> NullTextRecognizer::recognizeText(const QImage&)
{
    logLine(QStringLiteral("Failed to perform text recognition: this desktop has no text recogniser"));
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

} // namespace quillwork

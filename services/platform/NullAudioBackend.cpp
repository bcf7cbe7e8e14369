#include "services/platform/NullAudioBackend.h"

#include <QCoreApplication>

namespace quillwork {

OrError<AudioCapture> NullAudioBackend::startCapture(BufferHandler, ErrorHandler)
{
    return {nullptr, QCoreApplication::translate("NullAudioBackend", "this desktop offers no sound recording")};
}

OrError<AudioFileWriter> NullAudioBackend::createFileWriter(const QString&)
{
    return {nullptr, QCoreApplication::translate("NullAudioBackend", "this desktop cannot encode sound files")};
}

OrError<AudioPlayer> NullAudioBackend::play(const QString&, ErrorHandler)
{
    return {nullptr, QCoreApplication::translate("NullAudioBackend", "this desktop offers no sound playback")};
}

} // namespace quillwork

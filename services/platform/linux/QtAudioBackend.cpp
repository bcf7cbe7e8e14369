#include "services/platform/linux/QtAudioBackend.h"

#include "base/Log.h"
#include "services/platform/linux/FfmpegAacFileWriter.h"
#include "services/platform/linux/QtAudioCapture.h"
#include "services/platform/linux/QtAudioPlayer.h"

#include <QAudioDevice>

extern "C" {
#include <libavutil/log.h>
}

namespace quillwork {
namespace {

// Qt 6.4 plays through GStreamer by default, which needs plug-ins many systems lack for AAC; its FFmpeg back-end
// plays with the FFmpeg libraries the program already uses. The choice must be made before Qt Multimedia is first
// used, and the user's own choice stays.
void chooseFfmpegMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
}

} // namespace

QtAudioBackend::QtAudioBackend(QObject* parent)
    : QObject(parent)
    , m_soundSettings(SoundSettingsProgram::find())
{
    chooseFfmpegMediaBackend();
    // FFmpeg reports each encoding's statistics on standard error; its errors reach the program's log as they
    // happen.
    av_log_set_level(AV_LOG_ERROR);
    m_devices = std::make_unique<QMediaDevices>();
}

bool QtAudioBackend::hasInputDevice() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

void QtAudioBackend::watchInputDevices(QObject* context, std::function<void()> handler)
{
    connect(m_devices.get(), &QMediaDevices::audioInputsChanged, context, std::move(handler));
}

OrError<AudioCapture> QtAudioBackend::startCapture(BufferHandler onBuffer, ErrorHandler onError)
{
    return QtAudioCapture::start(std::move(onBuffer), std::move(onError));
}

OrError<AudioFileWriter> QtAudioBackend::createFileWriter(const QString& filePath)
{
    return FfmpegAacFileWriter::create(filePath);
}

OrError<AudioPlayer> QtAudioBackend::play(const QString& filePath, ErrorHandler onError)
{
    return QtAudioPlayer::play(filePath, std::move(onError));
}

bool QtAudioBackend::canOpenSoundSettings() const
{
    return m_soundSettings.has_value();
}

bool QtAudioBackend::openSoundSettings()
{
    if (!m_soundSettings) {
        return false;
    }
    if (!m_soundSettings->start()) {
        logLine(QStringLiteral("Error(openSoundSettings,starting): %1").arg(m_soundSettings->program));
        return false;
    }
    return true;
}

} // namespace quillwork

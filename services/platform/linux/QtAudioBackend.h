#pragma once

#include "services/platform/AudioBackend.h"
#include "services/platform/linux/SoundSettingsProgram.h"

#include <QMediaDevices>
#include <QObject>

#include <memory>

namespace quillwork {

// The recorder's audio on Linux: Qt Multimedia for the microphone and playback (through the sound server,
// PulseAudio or PipeWire), FFmpeg's AAC encoder for the file. Create after the application object.
class QtAudioBackend final : public QObject, public AudioBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAudioBackend)

public:
    explicit QtAudioBackend(QObject* parent = nullptr);

    bool hasInputDevice() const override;
    void watchInputDevices(QObject* context, std::function<void()> handler) override;
    OrError<AudioCapture> startCapture(BufferHandler onBuffer, ErrorHandler onError) override;
    OrError<AudioFileWriter> createFileWriter(const QString& filePath) override;
    OrError<AudioPlayer> play(const QString& filePath, ErrorHandler onError) override;
    bool canOpenSoundSettings() const override;
    bool openSoundSettings() override;

private:
    std::unique_ptr<QMediaDevices> m_devices; // made once the media back-end is chosen
    std::optional<SoundSettingsProgram> m_soundSettings;
};

} // namespace quillwork

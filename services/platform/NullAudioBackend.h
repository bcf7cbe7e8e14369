#pragma once

#include "services/platform/AudioBackend.h"

namespace quillwork {

// Where the desktop offers no sound: no microphone, no recording file, no playback and no sound settings; each
// attempt fails with words that say so.
class NullAudioBackend final : public AudioBackend {
public:
    bool hasInputDevice() const override { return false; }
    void watchInputDevices(QObject*, std::function<void()>) override {}
    OrError<AudioCapture> startCapture(BufferHandler onBuffer, ErrorHandler onError) override;
    OrError<AudioFileWriter> createFileWriter(const QString& filePath) override;
    OrError<AudioPlayer> play(const QString& filePath, ErrorHandler onError) override;
    bool canOpenSoundSettings() const override { return false; }
    bool openSoundSettings() override { return false; }
};

} // namespace quillwork

#pragma once

#include "services/platform/AudioCapture.h"
#include "services/platform/AudioFileWriter.h"
#include "services/platform/AudioPlayer.h"
#include "services/platform/OrError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace quillwork {

// The machine's audio as the recorder needs it: the microphone, the recording file's encoder, playback, and the
// desktop's sound settings. Called on the main thread; every callback comes on the main thread.
class AudioBackend {
public:
    // Captured 16-bit mono samples at 44100 Hz, native-endian.
    using BufferHandler = std::function<void(const QByteArray& samples)>;
    // Why a running capture or playback ended early, in words for the user.
    using ErrorHandler = std::function<void(const QString& error)>;

    virtual ~AudioBackend() = default;

    // Whether an audio input device exists: on this platform, what lets the user record.
    virtual bool hasInputDevice() const = 0;
    // Calls the handler whenever audio input devices come or go, for as long as the context object lives.
    virtual void watchInputDevices(QObject* context, std::function<void()> handler) = 0;

    // Captures the default audio input until the capture is stopped or destroyed.
    virtual OrError<AudioCapture> startCapture(BufferHandler onBuffer, ErrorHandler onError) = 0;
    // Creates the file (replacing none) as an AAC file in an MPEG-4 container, 44100 Hz, one channel.
    virtual OrError<AudioFileWriter> createFileWriter(const QString& filePath) = 0;
    // Starts playing the file from its start.
    virtual OrError<AudioPlayer> play(const QString& filePath, ErrorHandler onError) = 0;

    // Whether a sound settings program is installed, and starting it.
    virtual bool canOpenSoundSettings() const = 0;
    virtual bool openSoundSettings() = 0;
};

} // namespace quillwork

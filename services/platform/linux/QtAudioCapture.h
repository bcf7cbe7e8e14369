#pragma once

#include "services/platform/AudioBackend.h"

#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

namespace quillwork {

// The default audio input through Qt Multimedia, 16-bit mono at 44100 Hz (the sound server converts from what the
// device gives). Buffers are read on the main thread as they arrive.
class QtAudioCapture final : public QObject, public AudioCapture {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAudioCapture)

public:
    static OrError<AudioCapture> start(AudioBackend::BufferHandler onBuffer, AudioBackend::ErrorHandler onError);
    ~QtAudioCapture() override;

    void stop() override;

private:
    QtAudioCapture(AudioBackend::BufferHandler onBuffer, AudioBackend::ErrorHandler onError);
    std::optional<QString> begin();
    void readAvailable();
    void onStateChanged();

    AudioBackend::BufferHandler m_onBuffer;
    AudioBackend::ErrorHandler m_onError;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_device = nullptr; // owned by the source
};

} // namespace quillwork

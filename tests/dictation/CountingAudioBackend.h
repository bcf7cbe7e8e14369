#pragma once

#include "services/platform/AudioBackend.h"

#include <QByteArray>

#include <cstdint>

// The machine's real audio, passed through unchanged, counting the samples the microphone delivered to the last
// capture: what a recording of it must hold, whatever the microphone's start-up cost.
class CountingAudioBackend final : public quillwork::AudioBackend {
public:
    explicit CountingAudioBackend(quillwork::AudioBackend& audio)
        : m_audio(audio)
    {}

    // Seconds of audio the last capture delivered.
    double deliveredSeconds() const { return double(m_deliveredBytes) / sizeof(std::int16_t) / 44100; }

    bool hasInputDevice() const override { return m_audio.hasInputDevice(); }
    void watchInputDevices(QObject* context, std::function<void()> handler) override
    {
        m_audio.watchInputDevices(context, std::move(handler));
    }
    quillwork::OrError<quillwork::AudioCapture> startCapture(BufferHandler onBuffer, ErrorHandler onError) override
    {
        m_deliveredBytes = 0;
        return m_audio.startCapture(
            [this, onBuffer = std::move(onBuffer)](const QByteArray& samples) {
                m_deliveredBytes += samples.size();
                onBuffer(samples);
            },
            std::move(onError));
    }
    quillwork::OrError<quillwork::AudioFileWriter> createFileWriter(const QString& filePath) override
    {
        return m_audio.createFileWriter(filePath);
    }
    quillwork::OrError<quillwork::AudioPlayer> play(const QString& filePath, ErrorHandler onError) override
    {
        return m_audio.play(filePath, std::move(onError));
    }
    bool canOpenSoundSettings() const override { return m_audio.canOpenSoundSettings(); }
    bool openSoundSettings() override { return m_audio.openSoundSettings(); }

private:
    quillwork::AudioBackend& m_audio;
    qint64 m_deliveredBytes = 0;
};

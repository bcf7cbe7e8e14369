#pragma once

#include "services/platform/AudioBackend.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

// The machine's audio for tests without a sound server: the test says whether a microphone exists, speaks into
// it, and takes it away; recordings are encoded by the real AAC file writer; playback is pretended.
class FakeAudioBackend final : public quillwork::AudioBackend {
public:
    class Player;

    bool hasInputDevice() const override { return m_inputDevice; }
    void watchInputDevices(QObject* context, std::function<void()> handler) override;
    quillwork::OrError<quillwork::AudioCapture> startCapture(BufferHandler onBuffer, ErrorHandler onError) override;
    quillwork::OrError<quillwork::AudioFileWriter> createFileWriter(const QString& filePath) override;
    quillwork::OrError<quillwork::AudioPlayer> play(const QString& filePath, ErrorHandler onError) override;
    bool canOpenSoundSettings() const override { return m_soundSettings; }
    bool openSoundSettings() override;

    // Plugs a microphone in, or pulls the last one out.
    void setInputDevice(bool present);
    void setSoundSettings(bool installed) { m_soundSettings = installed; }
    void failCaptureWith(const QString& error) { m_captureError = error; }
    void failFileCreationWith(const QString& error) { m_fileError = error; }

    bool isCapturing() const { return static_cast<bool>(m_onBuffer); }
    // Delivers samples from the running capture.
    void speak(const QByteArray& samples);
    // The running capture fails as a microphone that was pulled out does.
    void loseMicrophone(const QString& error);
    int soundSettingsOpened() const { return m_soundSettingsOpened; }
    // The player of the last playback, while it exists.
    Player* player() const { return m_player; }

    // A tone of the given length as the microphone gives it: 16-bit mono at 44100 Hz.
    static QByteArray tone(double seconds);

    class Player final : public quillwork::AudioPlayer {
    public:
        Player(FakeAudioBackend& backend, double duration);
        ~Player() override;
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;

        bool isPlaying() const override { return m_playing; }
        double currentTime() const override { return m_position; }
        double duration() const override { return m_duration; }
        void stop() override { m_playing = false; }

        void moveTo(double seconds) { m_position = seconds; }
        void reachTheEnd()
        {
            m_position = m_duration;
            m_playing = false;
        }

    private:
        FakeAudioBackend& m_backend;
        double m_duration;
        double m_position = 0;
        bool m_playing = true;
    };

private:
    bool m_inputDevice = true;
    bool m_soundSettings = false;
    int m_soundSettingsOpened = 0;
    QString m_captureError;
    QString m_fileError;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_deviceWatchers;
    BufferHandler m_onBuffer;
    ErrorHandler m_onError;
    int m_captures = 0;
    Player* m_player = nullptr;
};

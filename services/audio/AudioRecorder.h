#pragma once

#include "services/platform/AudioBackend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace quillwork {

// Records the microphone into an AAC file (44100 Hz, one channel), plays the recording back, and keeps the
// lengths and positions the dictation window shows. Each recording gets a new file in a folder only the user can
// read; the recorder deletes the previous recording when a new one starts and its own when it is destroyed. Lives
// on the main thread.
class AudioRecorder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioRecorder)

public:
    static constexpr int recordingTickMs = 100;
    static constexpr int playbackTickMs = 10;

    // `directory` holds the recordings; it is made (readable by the user only) at the first recording.
    explicit AudioRecorder(AudioBackend& backend, QString directory = defaultDirectory(), QObject* parent = nullptr);
    ~AudioRecorder() override;

    // The user's private runtime folder (or cache folder) for the program's recordings.
    static QString defaultDirectory();
    // Deletes the recordings a run that ended without closing its windows left in the folder (killed, or the
    // machine stopped); to call at start-up, before any recording of this run. Gives how many went.
    static int removeLeftovers(const QString& directory);

    // Reads whether a microphone can be recorded and sets hasAccess; asked again whenever devices change.
    void checkMicrophonePermission();
    void startRecording();
    void stopRecording();
    // Plays the last recording from its start.
    void play();
    // Stops playback and its timer; the playback length goes back to 0.
    void stopPlayback();
    // Deletes the last recording's file; there is no recording afterwards.
    void discardRecording();

    bool hasAccess() const { return m_hasAccess; }
    bool isRecording() const { return m_capture != nullptr && !m_abandoned; }
    bool isPlaying() const;
    bool isTimerRunning() const { return m_timer.isActive(); }
    // The file of the last recording: none before the first audio of a recording arrived.
    std::optional<QString> outputFile() const { return m_outputFile; }
    double recordingLength() const { return m_recordingLength; }
    double playbackLength() const { return m_playbackLength; }

    // Seconds to show beside the controls: the recording's length while recording and after it, the position
    // while playback has moved.
    double currentTime() const;
    // The progress bar: the playback position against the file's length; while recording, the microphone's level
    // (the loudest sample of the last audio, from -60 dBFS at 0 to full scale at 100), so the bar shows that sound
    // arrives.
    double progressValue() const;
    double progressTotal() const;
    // The microphone's level while recording, 0 to 100.
    double inputLevel() const { return m_inputLevel; }

Q_SIGNALS:
    // Anything the window draws changed.
    void changed();
    // Recording or playback failed, in words for the user.
    void failed(const QString& message);

private:
    void writeBuffer(const QByteArray& samples);
    void createAudioFile();
    void finishAudioFile();
    void captureFailed(const QString& error);
    void abandonRecording(const QString& logLine, const QString& message);
    void endCapture();
    void scheduleTimer(int intervalMs, double AudioRecorder::*field);
    void tick();
    void dropPlayer();
    void fail(const QString& logLine, const QString& message);

    AudioBackend& m_backend;
    QString m_directory;
    std::unique_ptr<AudioCapture> m_capture;
    std::unique_ptr<AudioFileWriter> m_audioFile;
    std::unique_ptr<AudioPlayer> m_audioPlayer;
    std::optional<QString> m_outputFile;
    QElapsedTimer m_startTime;
    QTimer m_timer;
    double AudioRecorder::*m_tickField = nullptr;
    double m_recordingLength = 0;
    double m_playbackLength = 0;
    double m_inputLevel = 0;
    bool m_hasAccess = false;
    // A failure ended the recording from inside a capture callback; the capture goes once that call returns.
    bool m_abandoned = false;
};

} // namespace quillwork

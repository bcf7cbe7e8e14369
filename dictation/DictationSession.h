#pragma once

#include "dictation/DictationEnvironment.h"
#include "services/audio/AudioRecorder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace quillwork {

class AppSettings;
class Transcription;

// What the dictation window shows and does, without its widgets: the recorder, the transcription of each
// recording by the engine the "audioModel" setting names, and the remembering of the transcript with the source
// "audio". Lives on the main thread.
class DictationSession final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DictationSession)

public:
    static constexpr int successMessageMs = 8000;

    DictationSession(AppSettings& settings, const DictationEnvironment& environment, bool allowAutoClose,
                     QObject* parent = nullptr);
    ~DictationSession() override;

    AudioRecorder& recorder() { return m_recorder; }
    const AudioRecorder& recorder() const { return m_recorder; }
    bool allowAutoClose() const { return m_allowAutoClose; }

    bool isTranscribing() const { return m_transcription != nullptr; }
    bool isRemembering() const { return m_remembering; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> successMessage() const { return m_successMessage; }
    std::optional<QString> textFromAudio() const { return m_textFromAudio; }
    // Chunks stored so far and in all while remembering.
    int progress() const { return m_progress; }
    int total() const { return m_total; }
    // A transcript with words in it, and nothing running.
    bool canRemember() const;
    // Playback needs a recording and a silent microphone.
    bool canPlay() const;

    // The record button: starts a recording from an empty window, or stops it and transcribes what it recorded.
    void toggleRecording();
    // The play button: plays the recording, or stops the playback.
    void togglePlayback();
    // Stores the transcript in the memory and saves it; after a success the window may close itself.
    void rememberAndMaybeClose();
    void windowShown();
    // Clears what the window showed; the recording goes once nothing needs it any more.
    void windowHidden();

Q_SIGNALS:
    void changed();
    // The window that shows the session should close.
    void dismissRequested();

private:
    void transcribe(const QString& filePath);
    void showPartialTranscript(const QString& text);
    void endTranscription(const QString& text);
    void failTranscription(const QString& message);
    void releaseTranscription();
    void succeedRemembering();
    static QString rememberedMessage();
    void failRemembering(const QString& message);
    void endRemembering();
    void discardRecordingWhenUnneeded();
    void setErrorMessage(const std::optional<QString>& message);

    AppSettings& m_settings;
    DictationEnvironment m_environment;
    bool m_allowAutoClose;
    AudioRecorder m_recorder;
    std::unique_ptr<Transcription> m_transcription;
    bool m_remembering = false;
    bool m_shown = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_successMessage;
    std::optional<QString> m_textFromAudio;
    int m_progress = 0;
    int m_total = 100;
    QTimer m_clearSuccess;
};

} // namespace quillwork

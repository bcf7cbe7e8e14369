#include "dictation/DictationSession.h"

#include "app/AppSettings.h"
#include "base/Log.h"
#include "dictation/DeviceTranscription.h"
#include "dictation/WhisperTranscription.h"
#include "memory/SimilarityIndexController.h"
#include "memory/WindowMemorize.h"
#include "services/text/TextUtilities.h"

namespace quillwork {
namespace {

const QString sourceLabel = QStringLiteral("audio");

} // namespace

DictationSession::DictationSession(AppSettings& settings, const DictationEnvironment& environment, bool allowAutoClose,
                                   QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_environment(environment)
    , m_allowAutoClose(allowAutoClose)
    , m_recorder(environment.audio, environment.recordingsFolder())
{
    m_clearSuccess.setSingleShot(true);
    m_clearSuccess.setInterval(successMessageMs);
    connect(&m_clearSuccess, &QTimer::timeout, this, [this] {
        m_successMessage.reset();
        Q_EMIT changed();
    });
    connect(&m_recorder, &AudioRecorder::changed, this, &DictationSession::changed);
    connect(&m_recorder, &AudioRecorder::failed, this, [this](const QString& message) { setErrorMessage(message); });
}

DictationSession::~DictationSession() = default;

bool DictationSession::canRemember() const
{
    return !isTranscribing() && !m_remembering && m_textFromAudio && !m_textFromAudio->trimmed().isEmpty();
}

bool DictationSession::canPlay() const
{
    return !m_recorder.isRecording() && m_recorder.outputFile().has_value();
}

void DictationSession::toggleRecording()
{
    if (m_recorder.isRecording()) {
        m_recorder.stopRecording();
        if (const std::optional<QString> file = m_recorder.outputFile()) {
            transcribe(*file);
        }
        return;
    }
    // A new recording starts from an empty window; what an earlier one still transcribes would not belong to it.
    m_transcription.reset();
    m_errorMessage.reset();
    m_successMessage.reset();
    m_textFromAudio.reset();
    m_recorder.startRecording();
    Q_EMIT changed();
}

void DictationSession::togglePlayback()
{
    if (m_recorder.isPlaying()) {
        m_recorder.stopPlayback();
    } else if (canPlay()) {
        m_recorder.play();
    }
}

void DictationSession::transcribe(const QString& filePath)
{
    if (m_settings.audioModel() == AudioModel::openAIWhisper) {
        m_transcription = std::make_unique<WhisperTranscription>(filePath, m_settings.openAIToken(),
                                                                 m_environment.network, m_environment.endpoints);
    } else {
        m_transcription = std::make_unique<DeviceTranscription>(filePath, m_environment.speechRecognition);
    }
    m_errorMessage.reset();
    m_successMessage.reset();
    m_textFromAudio.reset();
    connect(m_transcription.get(), &Transcription::partialResult, this, &DictationSession::showPartialTranscript);
    connect(m_transcription.get(), &Transcription::finished, this, &DictationSession::endTranscription);
    connect(m_transcription.get(), &Transcription::failed, this, &DictationSession::failTranscription);
    m_transcription->start();
    Q_EMIT changed();
}

void DictationSession::showPartialTranscript(const QString& text)
{
    m_textFromAudio = text;
    Q_EMIT changed();
}

void DictationSession::endTranscription(const QString& text)
{
    logLine(QStringLiteral("=> speechToText.result %1").arg(contentSize(text)));
    releaseTranscription();
    if (text.trimmed().isEmpty()) {
        m_textFromAudio.reset();
        m_errorMessage = tr("No speech was recognized in the recording.");
    } else {
        m_textFromAudio = text;
    }
    discardRecordingWhenUnneeded();
    Q_EMIT changed();
}

void DictationSession::failTranscription(const QString& message)
{
    logLine(QStringLiteral("=> speechToText.error"));
    releaseTranscription();
    m_textFromAudio.reset();
    m_errorMessage = message;
    discardRecordingWhenUnneeded();
    Q_EMIT changed();
}

// The run is still inside its own signal: it goes once that has returned.
void DictationSession::releaseTranscription()
{
    m_transcription->disconnect(this);
    m_transcription.release()->deleteLater();
}

void DictationSession::rememberAndMaybeClose()
{
    if (!canRemember()) {
        return;
    }
    m_remembering = true;
    m_clearSuccess.stop();
    m_errorMessage.reset();
    m_successMessage.reset();
    logLine(QStringLiteral("=> Sending %1").arg(contentSize(*m_textFromAudio)));
    const QString text = trimTrailingWhitespace(*m_textFromAudio);
    Q_EMIT changed();
    memorizeForWindow(m_environment.memory, text, QString(), sourceLabel,
                      {this,
                       [this](int done, int total) {
                           m_progress = done;
                           m_total = total;
                           Q_EMIT changed();
                       }},
                      {this,
                       [this](const MemorizeOutcome& outcome) {
                           if (const std::optional<QString> error = outcome.errorMessage()) {
                               failRemembering(*error);
                               return;
                           }
                           succeedRemembering();
                       }},
                      {m_environment.notifications, m_settings, m_environment.beep, rememberedMessage()});
}

QString DictationSession::rememberedMessage()
{
    return tr("Your voice has been remembered.");
}

void DictationSession::succeedRemembering()
{
    m_successMessage = rememberedMessage();
    m_clearSuccess.start();
    m_textFromAudio.reset();
    endRemembering();
    if (m_allowAutoClose && m_settings.submitAndClose()) {
        Q_EMIT dismissRequested();
    }
}

// The transcript stays, so the user can try again.
void DictationSession::failRemembering(const QString& message)
{
    m_errorMessage = message;
    endRemembering();
}

void DictationSession::endRemembering()
{
    m_remembering = false;
    m_progress = 0;
    Q_EMIT changed();
}

void DictationSession::windowShown()
{
    m_shown = true;
    m_recorder.checkMicrophonePermission();
}

void DictationSession::windowHidden()
{
    m_shown = false;
    m_clearSuccess.stop();
    m_errorMessage.reset();
    m_successMessage.reset();
    m_textFromAudio.reset();
    m_progress = 0;
    discardRecordingWhenUnneeded();
    Q_EMIT changed();
}

// The recording is the user's voice: once the window is gone and nothing reads it any more, it is deleted.
void DictationSession::discardRecordingWhenUnneeded()
{
    if (!m_shown && !m_recorder.isRecording() && !isTranscribing()) {
        m_recorder.discardRecording();
    }
}

void DictationSession::setErrorMessage(const std::optional<QString>& message)
{
    m_errorMessage = message;
    Q_EMIT changed();
}

} // namespace quillwork

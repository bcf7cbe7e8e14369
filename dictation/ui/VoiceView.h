#pragma once

#include "dictation/DictationSession.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillwork {

class AppSettings;
class InfoView;
class MarkdownView;
class Spinner;

// The dictation window's content: record from the microphone, listen to the recording, read its transcript and
// remember it. Shown by the "voice-window" window and by the manager window's "Dictate" pane; either may close
// itself after a successful remembering when `allowAutoClose` is set and the user asked for it.
class VoiceView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VoiceView)

public:
    VoiceView(AppSettings& settings, const DictationEnvironment& environment, bool allowAutoClose,
              QWidget* parent = nullptr);

    DictationSession& session() { return m_session; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout();
    QWidget* buildPermissionSection();
    QWidget* buildRecorderSection();
    QLayout* buildTranscriptRow();
    QLayout* buildFooter();
    void openSoundSettings();
    void refresh();
    void refreshRecorder();
    void refreshTranscript();
    void refreshMessages();

    AppSettings& m_settings;
    AudioBackend& m_audio;
    DictationSession m_session;

    QWidget* m_permissionSection = nullptr;
    QWidget* m_recorderSection = nullptr;
    QToolButton* m_recordButton = nullptr;
    QToolButton* m_playButton = nullptr;
    QLabel* m_timeLabel = nullptr;
    QProgressBar* m_recorderProgress = nullptr;
    QProgressBar* m_processingProgress = nullptr;
    QLabel* m_storingGoesOn = nullptr;
    QScrollArea* m_transcriptArea = nullptr;
    MarkdownView* m_transcriptView = nullptr;
    QPushButton* m_rememberButton = nullptr;
    Spinner* m_rememberSpinner = nullptr;
    QCheckBox* m_closeToggle = nullptr;
    QVBoxLayout* m_messages = nullptr;
    QPointer<InfoView> m_errorBox;
    QPointer<InfoView> m_successBox;
};

} // namespace quillwork

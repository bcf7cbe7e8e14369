#include "dictation/ui/VoiceView.h"

#include "app/AppSettings.h"
#include "services/platform/AudioBackend.h"
#include "widgets/CataloguePickerView.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/MarkdownView.h"
#include "widgets/Spinner.h"
#include "widgets/StoringGoesOnNote.h"
#include "widgets/SubmitOptions.h"
#include "widgets/symbols/SymbolImage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {
namespace {

constexpr int controlSize = 60;
// Seconds are shown to the progress bar in thousandths, as it counts in whole numbers.
constexpr double progressScale = 1000;
const QColor red(255, 59, 48);
const QColor blue(0, 122, 255);
const QColor gray(142, 142, 147);

QToolButton* controlButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(controlSize, controlSize));
    return button;
}

QHBoxLayout* centred(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    row->addStretch();
    return row;
}

void showFraction(QProgressBar* bar, double value, double total)
{
    if (total <= 0) {
        bar->setRange(0, 1);
        bar->setValue(0);
        return;
    }
    bar->setRange(0, int(total * progressScale));
    bar->setValue(int(std::min(value, total) * progressScale));
}

} // namespace

VoiceView::VoiceView(AppSettings& settings, const DictationEnvironment& environment, bool allowAutoClose,
                     QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_audio(environment.audio)
    , m_session(settings, environment, allowAutoClose)
{
    setObjectName(QStringLiteral("voiceView"));
    if (environment.screenEvent) {
        environment.screenEvent(QStringLiteral("Content"));
    }
    buildLayout();
    connect(&m_session, &DictationSession::changed, this, &VoiceView::refresh);
    connect(&m_session, &DictationSession::dismissRequested, this, [this] { window()->close(); });
    refresh();
}

void VoiceView::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    setMinimumSize(450, 260);

    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch();
    auto* picker = new AudioPickerView(m_settings, this);
    picker->setObjectName(QStringLiteral("audioPicker"));
    toolbar->addWidget(picker);
    column->addLayout(toolbar);

    m_permissionSection = buildPermissionSection();
    column->addWidget(m_permissionSection);
    m_recorderSection = buildRecorderSection();
    column->addWidget(m_recorderSection);
    column->addLayout(buildTranscriptRow(), 1);
    m_messages = new QVBoxLayout;
    column->addLayout(m_messages);
    column->addStretch();

    submitOnCtrlReturn(*this, *m_rememberButton);
}

// Linux asks no permission for the microphone: what the user lacks here is an input device.
QWidget* VoiceView::buildPermissionSection()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("permissionSection"));
    auto* column = new QVBoxLayout(section);
    auto* spinner = new Spinner(8, section);
    auto* waiting = new QLabel(tr("Waiting for a microphone..."), section);
    column->addLayout(centred({spinner, waiting}));
    QString hint = tr("Quillwork records from the default input of the sound server (PulseAudio or PipeWire), and "
                      "there is none. Connect a microphone, or check that an input device is present and enabled "
                      "in the sound settings.");
    if (!m_audio.canOpenSoundSettings()) {
        hint += QLatin1Char(' ') + tr("No sound settings program is installed: \"pactl list sources short\" lists "
                                      "the inputs the sound server knows.");
    }
    auto* hintLabel = new QLabel(hint, section);
    hintLabel->setObjectName(QStringLiteral("microphoneHint"));
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(hintLabel);
    if (m_audio.canOpenSoundSettings()) {
        auto* open = new QPushButton(tr("Open Sound Settings"), section);
        open->setObjectName(QStringLiteral("openSoundSettings"));
        connect(open, &QPushButton::clicked, this, &VoiceView::openSoundSettings);
        column->addLayout(centred({open}));
    }
    return section;
}

QWidget* VoiceView::buildRecorderSection()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("recorderSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_audio.canOpenSoundSettings()) {
        auto* linkRow = new QHBoxLayout;
        linkRow->addStretch();
        auto* link = new QLabel(QStringLiteral("<a href=\"sound\">%1</a>").arg(tr("Open system settings...")), section);
        link->setObjectName(QStringLiteral("soundSettingsLink"));
        connect(link, &QLabel::linkActivated, this, &VoiceView::openSoundSettings);
        linkRow->addWidget(link);
        column->addLayout(linkRow);
    }

    m_recordButton = controlButton(QStringLiteral("recordButton"), section);
    connect(m_recordButton, &QToolButton::clicked, &m_session, &DictationSession::toggleRecording);
    m_playButton = controlButton(QStringLiteral("playButton"), section);
    connect(m_playButton, &QToolButton::clicked, &m_session, &DictationSession::togglePlayback);
    column->addLayout(centred({m_recordButton, m_playButton}));

    auto* timeRow = new QHBoxLayout;
    m_timeLabel = new QLabel(section);
    m_timeLabel->setObjectName(QStringLiteral("recorderTime"));
    QFont timeFont(QStringLiteral("monospace"));
    timeFont.setStyleHint(QFont::Monospace);
    timeFont.setPixelSize(14);
    timeFont.setWeight(QFont::DemiBold);
    m_timeLabel->setFont(timeFont);
    timeRow->addWidget(m_timeLabel);
    m_recorderProgress = new QProgressBar(section);
    m_recorderProgress->setAccessibleName(tr("Recording"));
    m_recorderProgress->setObjectName(QStringLiteral("recorderProgress"));
    m_recorderProgress->setTextVisible(false);
    timeRow->addWidget(m_recorderProgress, 1);
    column->addLayout(timeRow);
    return section;
}

QLayout* VoiceView::buildTranscriptRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    auto* transcriptColumn = new QVBoxLayout;
    m_processingProgress = new QProgressBar(this);
    m_processingProgress->setAccessibleName(tr("Working"));
    m_processingProgress->setObjectName(QStringLiteral("processingProgress"));
    m_processingProgress->setTextVisible(false);
    transcriptColumn->addWidget(m_processingProgress);
    m_storingGoesOn = storingGoesOnNote(this);
    transcriptColumn->addWidget(m_storingGoesOn);

    m_transcriptArea = new QScrollArea(this);
    m_transcriptArea->setObjectName(QStringLiteral("transcriptArea"));
    m_transcriptArea->setWidgetResizable(true);
    m_transcriptArea->setFrameShape(QFrame::NoFrame);
    auto* box = new QFrame(m_transcriptArea);
    box->setObjectName(QStringLiteral("transcriptBox"));
    box->setStyleSheet(QStringLiteral("#transcriptBox { background: rgba(51,51,51,0.3); border-radius: 4px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(32, 16, 32, 36);
    m_transcriptView = new MarkdownView(box);
    m_transcriptView->setAccessibleName(tr("Transcript"));
    QFont transcriptFont = m_transcriptView->font();
    transcriptFont.setPixelSize(16);
    m_transcriptView->setFont(transcriptFont);
    m_transcriptView->setStyleSheet(QStringLiteral("background: transparent;"));
    boxLayout->addWidget(m_transcriptView);
    boxLayout->addStretch();
    m_transcriptArea->setWidget(box);
    transcriptColumn->addWidget(m_transcriptArea, 1);
    transcriptColumn->addStretch();
    row->addLayout(transcriptColumn, 1);
    row->addSpacing(12);
    row->addLayout(buildFooter());
    return row;
}

QLayout* VoiceView::buildFooter()
{
    auto* footer = new QVBoxLayout;
    m_rememberButton = new QPushButton(symbolImage(QStringLiteral("brain"), blue), tr("Remember it"), this);
    m_rememberButton->setObjectName(QStringLiteral("rememberButton"));
    m_rememberButton->setToolTip(tr("Ctrl+Return"));
    m_rememberButton->setDefault(true);
    m_rememberSpinner = new Spinner(12, m_rememberButton);
    m_rememberSpinner->move(8, (m_rememberButton->sizeHint().height() - 12) / 2);
    connect(m_rememberButton, &QPushButton::clicked, &m_session, &DictationSession::rememberAndMaybeClose);
    footer->addWidget(m_rememberButton);
    m_closeToggle = addSubmitOptions(*footer, m_settings, m_session.allowAutoClose(), this);
    footer->addStretch();
    return footer;
}

void VoiceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_session.windowShown();
}

void VoiceView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_session.windowHidden();
}

void VoiceView::openSoundSettings()
{
    m_audio.openSoundSettings();
    m_session.recorder().checkMicrophonePermission();
}

void VoiceView::refresh()
{
    refreshRecorder();
    refreshTranscript();
    refreshMessages();
}

void VoiceView::refreshRecorder()
{
    const AudioRecorder& recorder = m_session.recorder();
    m_permissionSection->setVisible(!recorder.hasAccess());
    m_recorderSection->setVisible(recorder.hasAccess());

    const bool recording = recorder.isRecording();
    m_recordButton->setIcon(symbolImage(QStringLiteral("record.circle.fill"), recording ? red : gray, controlSize));
    nameIconButton(*m_recordButton, recording ? tr("Stop recording") : tr("Record"));

    const bool playing = recorder.isPlaying();
    const bool canPlay = m_session.canPlay();
    QColor playTint = gray;
    if (playing) {
        playTint = blue;
    } else if (!canPlay) {
        playTint.setAlphaF(0.3F);
    }
    m_playButton->setIcon(
        symbolImage(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), playTint, controlSize));
    nameIconButton(*m_playButton, playing ? tr("Stop playing") : tr("Play the recording"));
    m_playButton->setEnabled(playing || canPlay);

    m_timeLabel->setText(QString::asprintf("%.1fs", recorder.currentTime()));
    showFraction(m_recorderProgress, recorder.progressValue(), recorder.progressTotal());
    m_recorderProgress->setAccessibleName(recording ? tr("Microphone level") : tr("Playback position"));
}

void VoiceView::refreshTranscript()
{
    const bool busy = m_session.isTranscribing() || m_session.isRemembering();
    m_processingProgress->setVisible(busy);
    m_storingGoesOn->setVisible(m_session.isRemembering());
    if (m_session.isRemembering()) {
        m_processingProgress->setRange(0, std::max(m_session.total(), 1));
        m_processingProgress->setValue(m_session.progress());
    } else {
        // A transcription cannot say how far it is.
        m_processingProgress->setRange(0, 0);
    }
    const std::optional<QString> transcript = m_session.textFromAudio();
    m_transcriptArea->setVisible(transcript.has_value());
    if (transcript) {
        m_transcriptView->showMarkdown(*transcript);
    }
    m_rememberButton->setEnabled(m_session.canRemember());
    m_rememberButton->setIcon(busy ? QIcon() : symbolImage(QStringLiteral("brain"), blue));
    m_rememberSpinner->setVisible(busy);
}

void VoiceView::refreshMessages()
{
    const auto show = [this](QPointer<InfoView>& box, const std::optional<QString>& message, InfoLevels level,
                             const QString& objectName) {
        if (box && message && box->title() == message) {
            return;
        }
        delete box;
        if (message) {
            box = new InfoView(*message, std::nullopt, level, this);
            box->setObjectName(objectName);
            m_messages->addWidget(box);
        }
    };
    show(m_errorBox, m_session.errorMessage(), InfoLevels::error, QStringLiteral("errorBox"));
    show(m_successBox, m_session.successMessage(), InfoLevels::success, QStringLiteral("successBox"));
}

} // namespace quillwork

#include "qa/ui/QAView.h"

#include "app/AppSettings.h"
#include "app/MenuLabel.h"
#include "app/SoundCue.h"
#include "base/Log.h"
#include "qa/ClipboardQuestion.h"
#include "qa/PromptTitle.h"
#include "qa/ui/PromptMenu.h"
#include "qa/ui/QAAnswerView.h"
#include "qa/ui/RecentMenu.h"
#include "services/AnalyticsClient.h"
#include "services/platform/ClipboardTextReader.h"
#include "vectorvault/Continuation.h"
#include "widgets/CataloguePickerView.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/LeastSize.h"
#include "widgets/NoChatModelNotice.h"
#include "widgets/TemperaturePickerView.h"
#include "widgets/symbols/SymbolImage.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {
namespace {

constexpr int scrollLineLimit = 20;
constexpr int largeSymbol = 22;

QToolButton* imageButton(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    nameIconButton(*button, toolTip);
    button->setIconSize(QSize(largeSymbol, largeSymbol));
    button->setAutoRaise(true);
    return button;
}

} // namespace

QAView::QAView(AppSettings& settings, ChatService& chat, AnalyticsClient& analytics, ClipboardTextReader& clipboard,
               OllamaPickerView::FetchModels fetchOllamaModels, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_clipboard(clipboard)
    , m_query(settings, chat)
    , m_promptName(noPromptTitle())
{
    setObjectName(QStringLiteral("qaView"));
    buildLayout(settings, std::move(fetchOllamaModels));
    connect(&m_query, &QAQuery::changed, this, &QAView::refresh);
    connect(&m_settings, &AppSettings::changed, this, &QAView::refresh);
    analytics.screen(QStringLiteral("QA"));
    refresh();
}

void QAView::buildLayout(AppSettings& settings, OllamaPickerView::FetchModels fetchOllamaModels)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch();
    toolbar->addWidget(new ModelPickerView(settings, this));
    m_ollamaPicker = new OllamaPickerView(settings, std::move(fetchOllamaModels), std::nullopt, this);
    toolbar->addWidget(m_ollamaPicker);
    toolbar->addWidget(new TemperaturePickerView(settings, this));
    toolbar->setSpacing(12);
    column->addLayout(toolbar);

    m_editor = new CustomTextEditor(tr("Enter your question here..."), scrollLineLimit, this);
    m_editor->setObjectName(QStringLiteral("questionEditor"));
    m_editor->editor()->installEventFilter(this);
    connect(m_editor, &CustomTextEditor::textChanged, this, &QAView::refresh);
    column->addSpacing(4);
    column->addWidget(m_editor);
    column->addSpacing(8);
    column->addWidget(buildControlsRow());

    m_noChatModelNotice = new NoChatModelNotice(m_settings, this);
    column->addSpacing(5);
    column->addWidget(m_noChatModelNotice);
    column->addSpacing(5);
    column->addWidget(buildAnswerSection(), 1);
}

QWidget* QAView::buildControlsRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    m_recentButton = new QToolButton(row);
    m_recentButton->setObjectName(QStringLiteral("recentButton"));
    m_recentButton->setText(tr("Recent"));
    m_recentButton->setAutoRaise(true);
    m_recentButton->setPopupMode(QToolButton::InstantPopup);
    m_recentMenu = new RecentMenu(m_settings, m_recentButton);
    m_recentButton->setMenu(m_recentMenu);
    connect(m_recentMenu, &RecentMenu::questionChosen, m_editor, &CustomTextEditor::setText);
    connect(m_recentMenu, &RecentMenu::clearChosen, this, &QAView::clearRecent);
    layout->addWidget(m_recentButton);
    layout->addStretch();

    m_promptButton = new QPushButton(row);
    m_promptButton->setObjectName(QStringLiteral("promptButton"));
    m_promptMenu = new PromptMenu(m_promptButton);
    m_promptButton->setMenu(m_promptMenu);
    connect(m_promptMenu, &PromptMenu::selfPromptChosen, this, &QAView::selfPrompt);
    connect(m_promptMenu, &PromptMenu::promptChosen, this, &QAView::selectPrompt);
    layout->addWidget(m_promptButton);

    m_sendButton = imageButton(QStringLiteral("sendButton"), tr("Send (Return)"), row);
    connect(m_sendButton, &QToolButton::clicked, this, &QAView::send);
    layout->addWidget(m_sendButton);
    // Beside the send button rather than in its place: a new question may still overtake a running answer.
    m_stopButton = imageButton(QStringLiteral("stopButton"), tr("Stop the answer"), row);
    m_stopButton->setIcon(symbolImage(QStringLiteral("stop.fill"), palette().color(QPalette::ButtonText), largeSymbol));
    connect(m_stopButton, &QToolButton::clicked, this, &QAView::stop);
    QSizePolicy keepsItsPlace = m_stopButton->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_stopButton->setSizePolicy(keepsItsPlace);
    layout->addWidget(m_stopButton);
    layout->addStretch();
    return row;
}

QWidget* QAView::buildAnswerSection()
{
    auto* section = new QWidget(this);
    section->setMinimumHeight(100);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);

    m_placeholder = new QLabel(tr("AI response..."), section);
    m_placeholder->setObjectName(QStringLiteral("answerPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    QFont monospaced = CustomTextEditor::editorFont();
    m_placeholder->setFont(monospaced);
    m_placeholder->setStyleSheet(
        QStringLiteral("color: rgba(128,128,128,0.8); background: rgba(128,128,128,0.1); border-radius: 4px;"));
    m_placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_placeholder, 1);

    m_answerView = new QAAnswerView(section);
    connect(m_answerView, &QAAnswerView::useClicked, this, &QAView::useAnswer);
    connect(m_answerView, &QAAnswerView::copyClicked, this, &QAView::copyAnswer);
    layout->addWidget(m_answerView, 1);

    // Shown as every window shows its errors.
    m_errorText = new InfoView(std::nullopt, QString(), InfoLevels::error, section);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    layout->addWidget(m_errorText);
    // The room an error alone leaves stays below it.
    layout->addStretch();
    return section;
}

QSize QAView::minimumSizeHint() const
{
    return leastSize(*this, QSize(475, 370));
}

void QAView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window's own showing, not a desktop's un-minimising: a question being written stays.
    if (!event->spontaneous()) {
        restoreLastPrompt();
        pasteFromClipboard();
    }
}

bool QAView::eventFilter(QObject* watched, QEvent* event)
{
    // Return sends, as the window's default action; Shift+Return still breaks the line.
    if (watched == m_editor->editor() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (returnKey && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_sendButton->isEnabled()) {
            m_sendButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QAView::pasteFromClipboard()
{
    const quint64 read = ++m_clipboardReads;
    const QString questionBefore = inputText();
    vectorvault::continueOn(this, m_clipboard.readText())
        .then([this, read, questionBefore](const ClipboardText& clipboard) {
            if (read != m_clipboardReads || inputText() != questionBefore) {
                return;
            }
            m_clipboardFailure = clipboard.readFailure();
            if (clipboard.text) {
                logLine(QStringLiteral("=> Pasteboard: ") + contentSize(*clipboard.text));
                m_editor->offerText(clipboardQuestion(*clipboard.text));
            }
            refresh();
        });
}

void QAView::restoreLastPrompt()
{
    const std::optional<QString> lastPrompt = m_settings.lastUsedPrompt();
    if (!lastPrompt) {
        return;
    }
    m_prompt = *lastPrompt;
    if (const std::optional<QString> name = m_settings.lastUsedPromptName()) {
        m_promptName = *name;
    }
    refresh();
}

void QAView::clearRecent()
{
    m_settings.setQaRecent({});
}

void QAView::selfPrompt()
{
    m_prompt.clear();
    m_promptName = selfPromptTitle();
    send();
}

void QAView::selectPrompt(const PromptEntry& entry, const QString& sectionName)
{
    m_prompt = entry.prompt;
    m_promptName = promptTitle(sectionName, entry.name);
    m_settings.setLastUsedPrompt(m_prompt);
    m_settings.setLastUsedPromptName(m_promptName);
    send();
}

void QAView::send()
{
    m_clipboardFailure.reset();
    m_query.performTransform(inputText(), m_prompt);
}

void QAView::stop()
{
    m_query.stop();
}

void QAView::useAnswer(const QString& answer)
{
    m_editor->setText(answer);
    m_query.clearMessage();
}

void QAView::copyAnswer(const QString& answer)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(answer);
    m_answerView->showCopied();
    playSoundCue(m_settings, QApplication::beep);
}

QString QAView::inputText() const
{
    return m_editor->text();
}

void QAView::refresh()
{
    const std::optional<QString> message = m_query.message();
    const std::optional<QString> error = m_query.errorMessage() ? m_query.errorMessage() : m_clipboardFailure;
    const bool hasAnswer = message && !message->isEmpty();
    const bool hasError = error && !error->isEmpty();

    m_ollamaPicker->setVisible(m_settings.model() == Model::ollama);
    m_promptButton->setText(menuLabel(m_promptName));
    const QString sendSymbol =
        m_query.hasResult() ? QStringLiteral("arrow.counterclockwise") : QStringLiteral("paperplane.fill");
    m_sendButton->setIcon(symbolImage(sendSymbol, QColor(0, 122, 255), largeSymbol));
    m_sendButton->setProperty("symbol", sendSymbol);
    m_sendButton->setEnabled(!inputText().isEmpty());
    m_stopButton->setVisible(m_query.showLoading());

    m_noChatModelNotice->setVisible(m_query.lacksBackEnd());
    m_placeholder->setVisible(!m_query.hasResult());
    m_answerView->setVisible(hasAnswer);
    if (hasAnswer) {
        m_answerView->showAnswer(*message);
    }
    m_errorText->setVisible(hasError);
    if (m_errorText->text() != error.value_or(QString())) {
        m_errorText->setText(error.value_or(QString()));
    }
}

} // namespace quillwork

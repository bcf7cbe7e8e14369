#include "memory/ui/RecallView.h"

#include "app/AppSettings.h"
#include "app/SoundCue.h"
#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "memory/ui/ResultView.h"
#include "services/chat/ChatService.h"
#include "vectorvault/Continuation.h"
#include "widgets/CataloguePickerView.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/MarkdownView.h"
#include "widgets/NoChatModelNotice.h"
#include "widgets/symbols/SymbolImage.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {

using vectorvault::SimilarityIndex;

RecallView::RecallView(AppSettings& settings, SimilarityIndexController& memory, ChatService& chat, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_memory(memory)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("recallView"));
    buildLayout();
    connect(&m_memory, &SimilarityIndexController::changed, this, &RecallView::refresh);
    refresh();
}

void RecallView::buildLayout()
{
    setMinimumSize(550, 300);
    auto* column = new QVBoxLayout(this);

    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch();
    toolbar->addWidget(new ModelPickerView(m_settings, this));
    column->addLayout(toolbar);

    auto* searchRow = new QHBoxLayout;
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setAccessibleName(tr("Question"));
    m_searchField->setPlaceholderText(tr("Ask a question\u2026"));
    searchRow->addWidget(m_searchField, 1);
    m_stopButton = new QToolButton(this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setIcon(symbolImage(QStringLiteral("stop.fill"), palette().color(QPalette::ButtonText)));
    nameIconButton(*m_stopButton, tr("Stop"));
    searchRow->addWidget(m_stopButton);
    m_recallButton =
        new QPushButton(symbolImage(QStringLiteral("magnifyingglass"), QColor(0, 122, 255)), tr("Recall"), this);
    m_recallButton->setObjectName(QStringLiteral("recallButton"));
    m_recallButton->setToolTip(tr("Ctrl+Return"));
    m_recallButton->setDefault(true);
    searchRow->addWidget(m_recallButton);
    column->addLayout(searchRow);

    m_placeholder = new QLabel(tr("AI response..."), this);
    m_placeholder->setObjectName(QStringLiteral("answerPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setFont(QFont(QStringLiteral("monospace"), 9));
    m_placeholder->setStyleSheet(
        QStringLiteral("color: rgba(128,128,128,0.8); background: rgba(128,128,128,0.1); border-radius: 4px;"));
    m_placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_placeholder, 1);

    m_resultArea = new QScrollArea(this);
    m_resultArea->setObjectName(QStringLiteral("resultArea"));
    m_resultArea->setWidgetResizable(true);
    m_resultArea->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_resultArea);
    auto* contentColumn = new QVBoxLayout(content);
    m_errorSlot = new QVBoxLayout;
    contentColumn->addLayout(m_errorSlot);

    m_answerCard = new QFrame(content);
    m_answerCard->setObjectName(QStringLiteral("answerCard"));
    m_answerCard->setStyleSheet(QStringLiteral("#answerCard { background: rgba(51,51,51,0.3); border-radius: 4px; }"));
    auto* cardLayout = new QVBoxLayout(m_answerCard);
    cardLayout->setContentsMargins(32, 16, 32, 16);
    m_answerView = new MarkdownView(m_answerCard);
    m_answerView->setAccessibleName(tr("Answer"));
    QFont answerFont = m_answerView->font();
    answerFont.setPixelSize(16);
    m_answerView->setFont(answerFont);
    m_answerView->setStyleSheet(QStringLiteral("background: transparent;"));
    cardLayout->addWidget(m_answerView);
    contentColumn->addWidget(m_answerCard);

    m_sources = new QWidget(content);
    auto* sourcesColumn = new QVBoxLayout(m_sources);
    sourcesColumn->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(m_sources);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    sourcesColumn->addWidget(divider);
    m_sourcesButton = new QPushButton(m_sources);
    m_sourcesButton->setObjectName(QStringLiteral("sourcesButton"));
    m_sourcesButton->setFlat(true);
    m_sourcesButton->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold;"));
    connect(m_sourcesButton, &QPushButton::clicked, this, [this] { setShowResults(!m_showResults); });
    sourcesColumn->addWidget(m_sourcesButton);
    m_cards = new QVBoxLayout;
    sourcesColumn->addLayout(m_cards);
    contentColumn->addWidget(m_sources);
    contentColumn->addStretch();
    m_resultArea->setWidget(content);
    column->addWidget(m_resultArea, 1);

    connect(m_recallButton, &QPushButton::clicked, this, &RecallView::startSearch);
    connect(m_stopButton, &QToolButton::clicked, this, &RecallView::stopQuery);
    connect(m_searchField, &QLineEdit::returnPressed, this, &RecallView::startSearch);
    connect(m_searchField, &QLineEdit::textChanged, this, &RecallView::refresh);
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &RecallView::startSearch);
    }
}

void RecallView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_searchField->setFocus(Qt::OtherFocusReason);
    }
}

void RecallView::startSearch()
{
    if (m_showLoading || m_searchField->text().isEmpty()) {
        return;
    }
    // A new search stops the answer still arriving for the last one, so none of it lands in the new answer.
    const int search = ++m_search;
    if (m_queryTask) {
        m_queryTask->cancel();
    }
    m_showLoading = true;
    m_answering = false;
    m_showResults = false;
    m_errorMessage.reset();
    m_searchNotice.reset();
    m_noChatModel = false;
    m_answer.reset();
    m_results.reset();
    refresh();
    logLine(QStringLiteral("=> SearchView.performSearch(query): %1").arg(contentSize(m_searchField->text())));

    const SimilarityIndexController::IndexPointer index = m_memory.similarityIndex();
    if (!index) {
        noSources();
        return;
    }
    if (index->indexItems().isEmpty()) {
        emptyMemory();
        return;
    }
    vectorvault::continueOn(this, index->query(m_searchField->text(), top))
        .then([this, search](const QList<SimilarityIndex::SearchResult>& hits) {
            if (search != m_search) {
                return;
            }
            if (hits.isEmpty()) {
                noSources();
                return;
            }
            answerFrom(hits);
        });
}

void RecallView::answerFrom(const QList<SimilarityIndex::SearchResult>& hits)
{
    QList<SimilarityIndex::SearchResult> listed;
    std::copy_if(hits.cbegin(), hits.cend(), std::back_inserter(listed),
                 [](const SimilarityIndex::SearchResult& hit) { return hit.score > sourceThreshold; });
    m_results = listed;
    // Without a usable chat model no answer would ever come: the window says what to set up instead of waiting.
    if (!m_settings.isAvailable(m_settings.model())) {
        logLine(QStringLiteral("-> Recall without a usable chat model"));
        m_noChatModel = true;
        m_showLoading = false;
        refresh();
        return;
    }
    // The question as it reads now: an edit made while the memory was searched is what the model gets.
    const QString prompt = SimilarityIndex::answerPrompt(m_searchField->text(), hits);
    logLine(QStringLiteral("=> SearchView.performSearch(prompt): %1").arg(contentSize(prompt)));
    m_queryTask = m_chat.send(prompt + QStringLiteral("\n# Answer"), m_settings.model(), true, this,
                              [this](const std::optional<QString>& text, const std::optional<NetworkError>& error) {
                                  handleAnswerUpdate(text, error);
                              });
    // Without a usable back-end no answer ever comes: the searching state ends with the request all the same. A
    // stopped request has had its state set by whoever stopped it.
    connect(m_queryTask, &ChatTask::finished, this, [this](ChatTask::Outcome outcome) {
        if (outcome != ChatTask::Outcome::cancelled && (m_showLoading || m_answering)) {
            endAnswer();
        }
    });
    refresh();
}

void RecallView::noSources()
{
    m_errorMessage = tr("No relevant sources found.");
    logLine(QStringLiteral("Error(SearchView.performSearch.query): No relevant sources found."));
    m_showLoading = false;
    refresh();
}

// Nothing to search is no failure: the user is told what to do first, and no model is asked.
void RecallView::emptyMemory()
{
    m_searchNotice = tr("Your memory is empty: memorize something first.");
    logLine(QStringLiteral("=> SearchView.performSearch: the memory is empty"));
    m_showLoading = false;
    refresh();
}

// The search ends with the first piece; the answer keeps arriving, and the stop button with it, until the request
// ends.
void RecallView::handleAnswerUpdate(const std::optional<QString>& text, const std::optional<NetworkError>& error)
{
    if (text) {
        m_answer = m_answer.value_or(QString()) + *text;
        m_showLoading = false;
        m_answering = true;
        refresh();
        return;
    }
    if (error) {
        logLine(QStringLiteral("An error occurred: %1").arg(error->message));
        m_errorMessage = error->message;
    }
    endAnswer();
}

void RecallView::endAnswer()
{
    m_showLoading = false;
    m_answering = false;
    playSoundCue(m_settings, QApplication::beep);
    refresh();
}

void RecallView::stopQuery()
{
    if (m_queryTask) {
        m_queryTask->cancel();
    }
    m_showLoading = false;
    m_answering = false;
    refresh();
}

void RecallView::setShowResults(bool show)
{
    m_showResults = show;
    refresh();
}

bool RecallView::hasResultContent() const
{
    return m_answer || m_results || m_noChatModel || m_searchNotice || (m_errorMessage && !m_errorMessage->isEmpty());
}

void RecallView::refresh()
{
    m_stopButton->setVisible(m_showLoading || m_answering);
    m_recallButton->setEnabled(!m_showLoading && !m_searchField->text().isEmpty());
    const bool content = hasResultContent();
    m_placeholder->setVisible(!content);
    m_resultArea->setVisible(content);

    if (!m_noticeBox) {
        if (const std::optional<QString> notice = m_memory.memoryFileNotice()) {
            m_noticeBox = new InfoView(*notice, std::nullopt, InfoLevels::warn, this);
            m_noticeBox->setObjectName(QStringLiteral("memoryNotice"));
            qobject_cast<QVBoxLayout*>(layout())->insertWidget(1, m_noticeBox);
        }
    }
    if (!m_errorMessage && m_errorBox) {
        delete m_errorBox;
    } else if (m_errorMessage && (!m_errorBox || m_errorBox->text() != m_errorMessage)) {
        delete m_errorBox;
        m_errorBox = new InfoView(tr("Error"), *m_errorMessage, InfoLevels::error);
        m_errorBox->setObjectName(QStringLiteral("errorBox"));
        m_errorSlot->addWidget(m_errorBox);
    }
    if (!m_searchNotice) {
        delete m_searchNoticeBox;
    } else if (!m_searchNoticeBox) {
        m_searchNoticeBox = new InfoView(std::nullopt, *m_searchNotice, InfoLevels::info);
        m_searchNoticeBox->setObjectName(QStringLiteral("searchNotice"));
        m_errorSlot->addWidget(m_searchNoticeBox);
    }
    if (m_noChatModel && !m_noChatModelNotice) {
        m_noChatModelNotice = new NoChatModelNotice(m_settings);
        m_errorSlot->addWidget(m_noChatModelNotice);
    } else if (!m_noChatModel) {
        delete m_noChatModelNotice;
    }
    // The answer's box stands for an answer on its way or arrived, never under an error that ended the search.
    m_answerCard->setVisible(!m_noChatModel && (m_answer || m_showLoading || m_answering));
    m_answerView->showMarkdown(m_answer.value_or(QStringLiteral("...")));

    m_sources->setVisible(m_results.has_value());
    const QString chevron = m_showResults ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_sourcesButton->setIcon(symbolImage(chevron, palette().color(QPalette::ButtonText)));
    m_sourcesButton->setProperty("symbol", chevron);
    m_sourcesButton->setText(tr("Sources (%1)").arg(m_results ? m_results->size() : 0));
    rebuildCards();
}

// The cards exist only while the list is open, so a card shown again starts collapsed.
void RecallView::rebuildCards()
{
    const bool shown = m_showResults && m_results;
    if (shown && m_cards->count() == m_results->size()) {
        return;
    }
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (shown) {
        for (const SimilarityIndex::SearchResult& result : *m_results) {
            m_cards->addWidget(new ResultView(result, m_sources));
        }
    }
}

} // namespace quillwork

#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillwork {

class AppSettings;
class ChatService;
class ChatTask;
class InfoView;
class MarkdownView;
class NoChatModelNotice;
class SimilarityIndexController;
struct NetworkError;

// The window in which the user asks the memory a question: the ten nearest chunks are found, those scoring above
// 0.01 are listed as sources, and a chat model's answer from all ten streams in as Markdown.
class RecallView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecallView)

public:
    static constexpr qint64 top = 10;
    static constexpr float sourceThreshold = 0.01F;

    RecallView(AppSettings& settings, SimilarityIndexController& memory, ChatService& chat, QWidget* parent = nullptr);

    // The Recall button's action.
    void startSearch();
    // The stop button's action: stops the answer and ends the searching state.
    void stopQuery();

    QLineEdit* searchField() const { return m_searchField; }
    bool isLoading() const { return m_showLoading; }
    std::optional<QString> answer() const { return m_answer; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // What the last search found instead of sources when there was nothing to search ("Your memory is empty: ...").
    std::optional<QString> searchNotice() const { return m_searchNotice; }
    std::optional<QList<vectorvault::SimilarityIndex::SearchResult>> results() const { return m_results; }
    // The last search found sources but no chat model was usable to answer from them.
    bool showsNoChatModel() const { return m_noChatModel; }
    bool showsResults() const { return m_showResults; }
    void setShowResults(bool show);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void answerFrom(const QList<vectorvault::SimilarityIndex::SearchResult>& hits);
    void noSources();
    void emptyMemory();
    void handleAnswerUpdate(const std::optional<QString>& text, const std::optional<NetworkError>& error);
    // The answer has ended, whole or cut short: one beep when sounds are on, not one for each streamed piece, which
    // would rattle through a long answer.
    void endAnswer();
    bool hasResultContent() const;
    void refresh();
    void rebuildCards();

    AppSettings& m_settings;
    SimilarityIndexController& m_memory;
    ChatService& m_chat;

    bool m_showLoading = false; // searching, until the first piece of the answer
    bool m_answering = false;   // the answer is still arriving
    bool m_showResults = false;
    std::optional<QString> m_answer;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_searchNotice;
    bool m_noChatModel = false;
    std::optional<QList<vectorvault::SimilarityIndex::SearchResult>> m_results;
    QPointer<ChatTask> m_queryTask;
    // Each search has its own number: what arrives for an older one is dropped.
    int m_search = 0;
    bool m_focusedOnce = false;

    QLineEdit* m_searchField = nullptr;
    QToolButton* m_stopButton = nullptr;
    QPushButton* m_recallButton = nullptr;
    QLabel* m_placeholder = nullptr;
    QScrollArea* m_resultArea = nullptr;
    QVBoxLayout* m_errorSlot = nullptr;
    QPointer<InfoView> m_errorBox;
    QPointer<InfoView> m_searchNoticeBox;
    QPointer<InfoView> m_noticeBox;
    QPointer<NoChatModelNotice> m_noChatModelNotice;
    QWidget* m_answerCard = nullptr;
    MarkdownView* m_answerView = nullptr;
    QWidget* m_sources = nullptr;
    QPushButton* m_sourcesButton = nullptr;
    QVBoxLayout* m_cards = nullptr;
};

} // namespace quillwork

#pragma once

#include "app/PromptEntry.h"
#include "qa/QAQuery.h"
#include "widgets/OllamaPickerView.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillwork {

class AnalyticsClient;
class AppSettings;
class ChatService;
class ClipboardTextReader;
class CustomTextEditor;
class InfoView;
class NoChatModelNotice;
class PromptMenu;
class QAAnswerView;
class RecentMenu;

// The Q&A window ("qa-window"): a question, taken from the clipboard when the window shows, goes to the chat
// model on its own or wrapped in a prompt of the library, and the answer streams in as Markdown. Recent questions
// come back from a menu; the answer can replace the question ("Use") or go to the clipboard ("Copy").
class QAView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QAView)

public:
    QAView(AppSettings& settings, ChatService& chat, AnalyticsClient& analytics, ClipboardTextReader& clipboard,
           OllamaPickerView::FetchModels fetchOllamaModels, QWidget* parent = nullptr);

    // Fills the question from the clipboard's text, without the line breaks at its ends, once the clipboard is read;
    // a question typed meanwhile stays. A clipboard that cannot be read is said where errors show.
    void pasteFromClipboard();
    // Takes the last prompt chosen from the library, as the settings keep it.
    void restoreLastPrompt();
    void clearRecent();
    // Sends the question without a prompt.
    void selfPrompt();
    // Sends the question in the entry's prompt, which becomes the last prompt chosen.
    void selectPrompt(const PromptEntry& entry, const QString& sectionName);
    // The send button's action.
    void send();
    // The stop button's action: the answer stops where it is.
    void stop();
    // The answer becomes the question.
    void useAnswer(const QString& answer);
    // The answer's Markdown goes to the clipboard.
    void copyAnswer(const QString& answer);

    QString inputText() const;
    QString prompt() const { return m_prompt; }
    QString promptName() const { return m_promptName; }
    const QAQuery& query() const { return m_query; }

    CustomTextEditor* questionEditor() const { return m_editor; }
    RecentMenu* recentMenu() const { return m_recentMenu; }
    PromptMenu* promptMenu() const { return m_promptMenu; }
    QPushButton* promptButton() const { return m_promptButton; }
    QToolButton* sendButton() const { return m_sendButton; }
    QToolButton* stopButton() const { return m_stopButton; }
    QAAnswerView* answerView() const { return m_answerView; }
    QLabel* placeholder() const { return m_placeholder; }
    InfoView* errorText() const { return m_errorText; }
    NoChatModelNotice* noChatModelNotice() const { return m_noChatModelNotice; }
    OllamaPickerView* ollamaPicker() const { return m_ollamaPicker; }

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout(AppSettings& settings, OllamaPickerView::FetchModels fetchOllamaModels);
    QWidget* buildControlsRow();
    QWidget* buildAnswerSection();
    void refresh();

    AppSettings& m_settings;
    ClipboardTextReader& m_clipboard;
    QAQuery m_query;
    // Why the last read of the clipboard gave nothing, until the next read or send.
    std::optional<QString> m_clipboardFailure;
    // Only the latest read fills the question.
    quint64 m_clipboardReads = 0;
    QString m_prompt;
    QString m_promptName;

    OllamaPickerView* m_ollamaPicker = nullptr;
    CustomTextEditor* m_editor = nullptr;
    QToolButton* m_recentButton = nullptr;
    RecentMenu* m_recentMenu = nullptr;
    QPushButton* m_promptButton = nullptr;
    PromptMenu* m_promptMenu = nullptr;
    QToolButton* m_sendButton = nullptr;
    QToolButton* m_stopButton = nullptr;
    NoChatModelNotice* m_noChatModelNotice = nullptr;
    QLabel* m_placeholder = nullptr;
    QAAnswerView* m_answerView = nullptr;
    InfoView* m_errorText = nullptr;
};

} // namespace quillwork

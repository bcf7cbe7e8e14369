#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QFrame;
class QScrollArea;
class QToolButton;

namespace quillwork {

class MarkdownView;

// The answer box of the Q&A window: the answer rendered as Markdown in a scrolling card, with "Use" and "Copy"
// over its bottom-right corner. Both buttons hand over the Markdown source, not the rendered text.
class QAAnswerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QAAnswerView)

public:
    explicit QAAnswerView(QWidget* parent = nullptr);

    void showAnswer(const QString& markdown);
    // "Copy" reads "Copied" for two seconds: the clipboard itself shows nothing.
    void showCopied();
    QString answer() const;
    MarkdownView* markdownView() const { return m_markdown; }
    QToolButton* useButton() const { return m_useButton; }
    QToolButton* copyButton() const { return m_copyButton; }

Q_SIGNALS:
    void useClicked(const QString& answer);
    void copyClicked(const QString& answer);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtonBar();
    void showCopyLabel(const QString& text, const QString& symbol);

    QScrollArea* m_scrollArea = nullptr;
    MarkdownView* m_markdown = nullptr;
    QFrame* m_buttonBar = nullptr;
    QToolButton* m_useButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QTimer m_copiedTimer;
};

} // namespace quillwork

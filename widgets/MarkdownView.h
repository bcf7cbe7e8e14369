#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextBrowser>
#include <QTimer>

namespace quillwork {

// A read-only, selectable view of GitHub-flavoured Markdown. Links open in the desktop's browser, and only when
// they are http or https addresses.
//
// An answer that streams in calls showMarkdown for every piece, and drawing a long text takes a while: the first
// text is drawn at once, later ones at most at a rate that leaves the window most of its time, the newest winning.
class MarkdownView final : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownView)

public:
    explicit MarkdownView(QWidget* parent = nullptr);

    // Shows the text now, or once the pause after the last drawing has passed.
    void showMarkdown(const QString& markdown);
    // Whether a text given to showMarkdown waits to be drawn.
    bool isRenderPending() const { return m_renderLater.isActive(); }
    QString markdown() const { return m_markdown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitHeightToText();
    void render();

    QString m_markdown;
    QTimer m_renderLater;
    QElapsedTimer m_sinceRender;
    qint64 m_pauseMs = 0; // the pause a drawing earns: a multiple of the time it took
};

} // namespace quillwork

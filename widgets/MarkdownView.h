#pragma once

#include <QString>
#include <QTextBrowser>

namespace quillwork {

// A read-only, selectable view of GitHub-flavoured Markdown. Links open in the desktop's browser, and only when
// they are http or https addresses.
class MarkdownView final : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownView)

public:
    explicit MarkdownView(QWidget* parent = nullptr);

    void showMarkdown(const QString& markdown);
    QString markdown() const { return m_markdown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitHeightToText();

    QString m_markdown;
};

} // namespace quillwork

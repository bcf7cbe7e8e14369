#include "widgets/MarkdownView.h"

#include "services/web/WebLinks.h"
#include "widgets/MarkdownHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace quillwork {
namespace {

// QTextBrowser draws no table borders of its own.
const char* const markdownStyleSheet = "table { border-collapse: collapse; }"
                                       "th, td { border: 1px solid #888; padding: 3px 6px; }"
                                       "pre, code { font-family: monospace; }"
                                       "del { text-decoration: line-through; }";

} // namespace

MarkdownView::MarkdownView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("markdownView"));
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDefaultStyleSheet(QString::fromLatin1(markdownStyleSheet));
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openWebLink(url); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MarkdownView::fitHeightToText);
}

void MarkdownView::showMarkdown(const QString& markdown)
{
    if (markdown == m_markdown && !document()->isEmpty()) {
        return;
    }
    m_markdown = markdown;
    setHtml(markdownToHtml(markdown));
    fitHeightToText();
}

QSize MarkdownView::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), static_cast<int>(document()->size().height()) + 2 * frameWidth()};
}

QSize MarkdownView::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

// The view grows to the whole text; its host scrolls.
void MarkdownView::fitHeightToText()
{
    const int height = static_cast<int>(document()->size().height()) + 2 * frameWidth();
    if (height != this->height()) {
        setFixedHeight(height);
    }
}

} // namespace quillwork

#include "widgets/MarkdownView.h"

#include "services/web/WebLinks.h"
#include "widgets/MarkdownHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

namespace quillwork {
namespace {

// QTextBrowser draws no table borders of its own.
// A drawing is followed by a pause this many times as long, so drawing takes at most a fifth of the time.
constexpr qint64 pauseFactor = 4;
constexpr qint64 shortestPauseMs = 50;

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
    m_renderLater.setSingleShot(true);
    connect(&m_renderLater, &QTimer::timeout, this, &MarkdownView::render);
}

void MarkdownView::showMarkdown(const QString& markdown)
{
    if (markdown == m_markdown && !document()->isEmpty()) {
        return;
    }
    m_markdown = markdown;
    if (m_renderLater.isActive()) {
        return;
    }
    const qint64 waited = m_sinceRender.isValid() ? m_sinceRender.elapsed() : m_pauseMs;
    if (waited >= m_pauseMs) {
        render();
    } else {
        m_renderLater.start(int(m_pauseMs - waited));
    }
}

void MarkdownView::render()
{
    QElapsedTimer took;
    took.start();
    setHtml(markdownToHtml(m_markdown));
    fitHeightToText();
    m_pauseMs = std::max(shortestPauseMs, pauseFactor * took.elapsed());
    m_sinceRender.start();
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

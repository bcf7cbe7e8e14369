#include "qa/ui/QAAnswerView.h"

#include "widgets/MarkdownView.h"
#include "widgets/symbols/SymbolImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {
namespace {

constexpr int barMargin = 8;
constexpr auto copiedFeedback = std::chrono::seconds(2);

// White on the bar's dark grey in every state: the style's own hover face is light and would hide the label. Hover
// and press darken the bar instead; the keyboard focus shows as a white outline.
QToolButton* barButton(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(symbolImage(symbol, Qt::white));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: transparent; border: 1px solid transparent; border-radius: 4px;"
        " padding: 2px 4px; }"
        "QToolButton:hover { background: rgba(0,0,0,0.3); }"
        "QToolButton:pressed { background: rgba(0,0,0,0.5); }"
        "QToolButton:focus { border-color: white; }"));
    return button;
}

} // namespace

QAAnswerView::QAAnswerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("answerBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("answerScrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* card = new QFrame(m_scrollArea);
    card->setObjectName(QStringLiteral("answerCard"));
    card->setStyleSheet(QStringLiteral("#answerCard { background: rgba(51,51,51,0.3); border-radius: 4px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    // The wide bottom margin keeps the end of the answer clear of the buttons.
    cardLayout->setContentsMargins(32, 16, 32, 36);
    m_markdown = new MarkdownView(card);
    m_markdown->setAccessibleName(tr("Answer"));
    QFont answerFont = m_markdown->font();
    answerFont.setPixelSize(16);
    m_markdown->setFont(answerFont);
    m_markdown->setStyleSheet(QStringLiteral("background: transparent;"));
    cardLayout->addWidget(m_markdown);
    cardLayout->addStretch();
    m_scrollArea->setWidget(card);
    column->addWidget(m_scrollArea);

    m_buttonBar = new QFrame(this);
    m_buttonBar->setObjectName(QStringLiteral("answerButtons"));
    m_buttonBar->setStyleSheet(
        QStringLiteral("#answerButtons { background: rgba(51,51,51,0.6); border-radius: 8px; }"));
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    m_useButton = barButton(tr("Use"), QStringLiteral("arrow.up.to.line.compact"), m_buttonBar);
    m_useButton->setObjectName(QStringLiteral("useButton"));
    m_copyButton = barButton(tr("Copy"), QStringLiteral("square.on.square"), m_buttonBar);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    buttons->addWidget(m_useButton);
    buttons->addWidget(m_copyButton);
    connect(m_useButton, &QToolButton::clicked, this, [this] { Q_EMIT useClicked(answer()); });
    connect(m_copyButton, &QToolButton::clicked, this, [this] { Q_EMIT copyClicked(answer()); });
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(copiedFeedback);
    connect(&m_copiedTimer, &QTimer::timeout, this,
            [this] { showCopyLabel(tr("Copy"), QStringLiteral("square.on.square")); });
    m_buttonBar->raise();
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, &QAAnswerView::placeButtonBar);
}

void QAAnswerView::showAnswer(const QString& markdown)
{
    m_markdown->showMarkdown(markdown);
}

void QAAnswerView::showCopied()
{
    showCopyLabel(tr("Copied"), QStringLiteral("checkmark"));
    m_copiedTimer.start();
}

void QAAnswerView::showCopyLabel(const QString& text, const QString& symbol)
{
    m_copyButton->setText(text);
    m_copyButton->setIcon(symbolImage(symbol, Qt::white));
    placeButtonBar();
}

QString QAAnswerView::answer() const
{
    return m_markdown->markdown();
}

void QAAnswerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtonBar();
}

// The bar floats over the bottom-right corner of the card, clear of the scroll bar.
void QAAnswerView::placeButtonBar()
{
    m_buttonBar->adjustSize();
    const QScrollBar* scrollBar = m_scrollArea->verticalScrollBar();
    const int right = width() - (scrollBar->isVisible() ? scrollBar->width() : 0);
    m_buttonBar->move(right - m_buttonBar->width(), height() - m_buttonBar->height());
}

} // namespace quillwork

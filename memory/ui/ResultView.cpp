#include "memory/ui/ResultView.h"

#include "memory/ui/CardDescription.h"
#include "services/text/TextUtilities.h"
#include "services/web/WebLinks.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/IconButtonName.h"
#include "widgets/symbols/SymbolImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {
namespace {

// The medium date of the user's locale: its long format without the weekday, with short month names.
QString mediumDate(const QDate& date)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("dddd[,]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace

ResultView::ResultView(const vectorvault::SimilarityIndex::SearchResult& result, QWidget* parent)
    : QFrame(parent)
    , m_text(result.text)
    , m_metadata(result.metadata)
    , m_url(parsedUrl(result.metadata))
{
    setObjectName(QStringLiteral("resultView"));
    // A screen reader meets the card by its text and the date and page its footer shows.
    setAccessibleName(shownText());
    setAccessibleDescription(cardDescription(createdText(m_metadata), m_url));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("resultTextBox"));
    box->setAutoFillBackground(true);
    QPalette boxPalette = box->palette();
    boxPalette.setColor(QPalette::Window, boxPalette.color(QPalette::Base));
    box->setPalette(boxPalette);
    box->setFrameShape(QFrame::StyledPanel);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(5, 5, 3, 5);
    m_textLabel = new QLabel(shownText(), box);
    m_textLabel->setObjectName(QStringLiteral("resultText"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textLabel->setFont(CustomTextEditor::editorFont());
    boxRow->addWidget(m_textLabel, 1);
    m_textLabel->installEventFilter(this);
    m_expandButton = new QToolButton(box);
    m_expandButton->setObjectName(QStringLiteral("expandButton"));
    m_expandButton->setAutoRaise(true);
    // The text keeps its width whether the button shows or not, so whether it is cut does not flip with it.
    QSizePolicy keepsItsPlace = m_expandButton->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_expandButton->setSizePolicy(keepsItsPlace);
    m_expandButton->hide();
    connect(m_expandButton, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    boxRow->addWidget(m_expandButton, 0, Qt::AlignTop);
    column->addWidget(box);

    auto* footer = new QHBoxLayout;
    if (m_url) {
        auto* link = new QToolButton(this);
        link->setObjectName(QStringLiteral("resultLink"));
        link->setText(m_url->toString());
        link->setToolTip(m_url->toString());
        link->setIcon(symbolImage(QStringLiteral("arrow.up.right"), palette().color(QPalette::Link)));
        link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        link->setAutoRaise(true);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QToolButton::clicked, this, [this] { openWebLink(*m_url); });
        footer->addWidget(link);
    }
    footer->addStretch();
    if (const std::optional<QString> created = createdText(m_metadata)) {
        auto* date = new QLabel(*created, this);
        date->setObjectName(QStringLiteral("resultCreated"));
        date->setStyleSheet(QStringLiteral("color: gray"));
        date->setToolTip(createdDate(m_metadata)->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")));
        footer->addWidget(date);
    }
    auto* copy = new QToolButton(this);
    copy->setObjectName(QStringLiteral("copyButton"));
    copy->setIcon(symbolImage(QStringLiteral("doc.on.doc"), palette().color(QPalette::ButtonText)));
    nameIconButton(*copy, tr("Copy"));
    connect(copy, &QToolButton::clicked, this, &ResultView::copyText);
    footer->addWidget(copy);
    column->addLayout(footer);

    applyExpansion();
}

bool ResultView::isExpandable() const
{
    const int lineSpacing = m_textLabel->fontMetrics().lineSpacing();
    const int wholeHeight = m_textLabel->heightForWidth(std::max(m_textLabel->width(), 1));
    return wholeHeight > collapsedLines * lineSpacing + lineSpacing / 2;
}

bool ResultView::eventFilter(QObject* watched, QEvent* event)
{
    // The text's width decides how many lines it needs.
    if (watched == m_textLabel && event->type() == QEvent::Resize) {
        m_expandButton->setVisible(isExpandable());
    }
    return QFrame::eventFilter(watched, event);
}

void ResultView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    applyExpansion();
}

QString ResultView::shownText() const
{
    return trimTrailingWhitespace(m_text);
}

void ResultView::applyExpansion()
{
    const int lines = m_expanded ? expandedLines : collapsedLines;
    m_textLabel->setMaximumHeight(lines * m_textLabel->fontMetrics().lineSpacing());
    const QString symbol = m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_expandButton->setIcon(symbolImage(symbol, palette().color(QPalette::ButtonText)));
    m_expandButton->setProperty("symbol", symbol);
    nameIconButton(*m_expandButton, m_expanded ? tr("Show less") : tr("Show all"));
}

void ResultView::copyText() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_text);
}

std::optional<QUrl> ResultView::parsedUrl(const QMap<QString, QString>& metadata)
{
    const QString entry = metadata.value(QStringLiteral("url"));
    const QUrl url(entry, QUrl::StrictMode);
    if (entry.isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QDateTime> ResultView::createdDate(const QMap<QString, QString>& metadata)
{
    static const QRegularExpression internetDate(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)$"));
    const QString entry = metadata.value(QStringLiteral("created"));
    if (!internetDate.match(entry).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime date = QDateTime::fromString(entry, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

std::optional<QString> ResultView::createdText(const QMap<QString, QString>& metadata, const QDateTime& now)
{
    const std::optional<QDateTime> date = createdDate(metadata);
    if (!date) {
        return std::nullopt;
    }
    const QDateTime local = date->toLocalTime();
    if (local.date() == now.toLocalTime().date()) {
        return QLocale().toString(local.time(), QLocale::ShortFormat);
    }
    return mediumDate(local.date());
}

} // namespace quillwork

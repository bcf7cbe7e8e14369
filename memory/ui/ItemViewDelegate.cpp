#include "memory/ui/ItemViewDelegate.h"

#include "memory/MemoryListModel.h"
#include "memory/ui/ResultView.h"
#include "services/text/TextUtilities.h"
#include "services/web/WebLinks.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/symbols/SymbolImage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

namespace quillwork {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QMap<QString, QString> metadataOf(const QModelIndex& index)
{
    return index.data(MemoryListModel::MetadataRole).value<QMap<QString, QString>>();
}

// A card spans the list's width; the view asks for sizes with no rectangle of its own.
QRect cardRect(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
        return {QPoint(0, option.rect.top()), QSize(view->viewport()->width(), option.rect.height())};
    }
    return option.rect;
}

// The part of a long text that can fill `lines` wrapped lines of `columns` characters: laying out more is wasted.
QString leadingPart(const QString& text, int lines, int columns)
{
    const qsizetype limit = qsizetype(lines + 1) * std::max(columns, 1) + 1;
    return text.size() > limit ? text.left(limit) : text;
}

} // namespace

ItemViewDelegate::ItemViewDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{}

QFont ItemViewDelegate::textFont() const
{
    return CustomTextEditor::editorFont();
}

QString ItemViewDelegate::shownText(const QString& text)
{
    const QString trimmed = trimTrailingWhitespace(text);
    QString shown;
    shown.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (!isLineBreak(c)) {
            shown.append(c);
            continue;
        }
        // A text layout draws no break for a line feed: only the line separator breaks a line there.
        shown.append(QChar::LineSeparator);
        if (c == QLatin1Char('\r') && i + 1 < trimmed.size() && trimmed.at(i + 1) == QLatin1Char('\n')) {
            ++i;
        }
    }
    return shown;
}

void ItemViewDelegate::toggleExpanded(const QModelIndex& index)
{
    const QString id = index.data(MemoryListModel::IdRole).toString();
    if (!m_expanded.remove(id)) {
        m_expanded.insert(id);
    }
    Q_EMIT sizeHintChanged(index);
}

void ItemViewDelegate::requestDelete(const QModelIndex& index)
{
    Q_EMIT deleteRequested(index.data(MemoryListModel::IdRole).toString());
}

void ItemViewDelegate::copyText(const QModelIndex& index)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(index.data(MemoryListModel::TextRole).toString());
}

std::optional<QUrl> ItemViewDelegate::link(const QMap<QString, QString>& metadata)
{
    return ResultView::parsedUrl(metadata);
}

std::optional<QString> ItemViewDelegate::createdText(const QMap<QString, QString>& metadata)
{
    if (metadata.value(QStringLiteral("created")).contains(QLatin1Char('.'))) {
        return std::nullopt;
    }
    return ResultView::createdText(metadata, QDateTime::currentDateTime());
}

int ItemViewDelegate::wrappedLineCount(const QString& text, int width, int maximum) const
{
    const QFontMetrics metrics(textFont());
    const int columns = width / std::max(1, metrics.horizontalAdvance(QLatin1Char('m')));
    QTextLayout layout(leadingPart(text, maximum, columns), textFont());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    int lines = 0;
    while (lines < maximum) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

ItemViewDelegate::TextLines ItemViewDelegate::textLines(const QRect& area, const QModelIndex& index) const
{
    const QString text = shownText(index.data(MemoryListModel::TextRole).toString());
    const int fullWidth = std::max(area.width() - 10, 10);
    // One line more than a collapsed card holds tells whether it is cut; a narrower text beside the button only
    // wraps more, so a cut card stays cut.
    const int lines = wrappedLineCount(text, fullWidth, collapsedLines + 1);
    if (lines <= collapsedLines) {
        return {lines, false};
    }
    if (!isExpanded(index.data(MemoryListModel::IdRole).toString())) {
        return {collapsedLines, true};
    }
    return {wrappedLineCount(text, std::max(fullWidth - buttonSize, 10), expandedLines), true};
}

ItemViewDelegate::Geometry ItemViewDelegate::geometry(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    const QMap<QString, QString> metadata = metadataOf(index);
    const QFontMetrics metrics(textFont());
    const QRect area = cardRect(option).adjusted(padding, padding, -padding, -padding);

    Geometry geometry;
    const TextLines lines = textLines(area, index);
    geometry.shownLines = lines.shown;
    geometry.card = QRect(area.left(), area.top(), area.width(), geometry.shownLines * metrics.lineSpacing() + 10);
    geometry.text = geometry.card.adjusted(5, 5, -5 - (lines.cut ? buttonSize : 0), -5);
    if (lines.cut) {
        geometry.expandButton =
            QRect(geometry.card.right() - 3 - buttonSize + 1, geometry.card.top() + 5, buttonSize, buttonSize);
    }

    const int rowTop = geometry.card.bottom() + 1 + 4;
    geometry.deleteButton = QRect(area.right() - buttonSize + 1, rowTop, buttonSize, buttonSize);
    geometry.copyButton = geometry.deleteButton.translated(-buttonSize - 4, 0);
    int left = area.left();
    int right = geometry.copyButton.left() - 6;
    const QFontMetrics labels(option.font);
    if (const std::optional<QString> created = createdText(metadata)) {
        const int width = labels.horizontalAdvance(*created);
        geometry.created = QRect(right - width, rowTop, width, buttonSize);
        right = geometry.created.left() - 10;
    }
    if (const std::optional<QUrl> url = link(metadata)) {
        const int width = std::min(labels.horizontalAdvance(url->toString()) + 16 + 4, right - left);
        geometry.link = QRect(left, rowTop, std::max(width, 0), buttonSize);
    }
    return geometry;
}

QSize ItemViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The same heights as geometry(), without the footer's texts: every row of the list is measured.
    const QRect area = cardRect(option).adjusted(padding, padding, -padding, -padding);
    const int cardHeight = textLines(area, index).shown * QFontMetrics(textFont()).lineSpacing() + 10;
    return {cardRect(option).width(), padding + cardHeight + 4 + buttonSize + padding};
}

void ItemViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Geometry parts = geometry(option, index);
    const QString text = shownText(index.data(MemoryListModel::TextRole).toString());
    const QMap<QString, QString> metadata = metadataOf(index);
    const QPalette& palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card: two hairline shadows a point below and right, then the rounded face.
    QPainterPath face;
    face.addRoundedRect(QRectF(parts.card), 4, 4);
    painter->fillPath(face.translated(1, 1), QColor(0, 0, 0, 64));
    // The list's own background is the window's colour; a card keeps the colour of a text field.
    painter->fillPath(face, QApplication::palette(option.widget).color(QPalette::Base));
    // The card the keyboard acts on.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
        painter->drawPath(face);
    }

    painter->setFont(textFont());
    painter->setPen(palette.color(QPalette::Text));
    QTextLayout layout(text, textFont());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    qreal y = 0;
    for (int line = 0; line < parts.shownLines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid()) {
            break;
        }
        textLine.setLineWidth(parts.text.width());
        textLine.setPosition(QPointF(0, y));
        y += textLine.height();
    }
    layout.endLayout();
    painter->setClipRect(parts.text);
    layout.draw(painter, parts.text.topLeft());
    painter->setClipping(false);

    const QColor buttonTint = palette.color(QPalette::ButtonText);
    const auto drawSymbol = [painter](const QRect& button, const QString& name, const QColor& tint) {
        const QIcon icon = symbolImage(name, tint);
        icon.paint(painter, button.adjusted(3, 3, -3, -3));
    };
    if (!parts.expandButton.isEmpty()) {
        const bool expanded = isExpanded(index.data(MemoryListModel::IdRole).toString());
        drawSymbol(parts.expandButton, expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                   buttonTint);
    }

    painter->setFont(option.font);
    if (const std::optional<QUrl> url = link(metadata); url && !parts.link.isEmpty()) {
        const QColor linkColour = palette.color(QPalette::Link);
        painter->setPen(linkColour);
        const QRect labelRect = parts.link.adjusted(20, 0, 0, 0);
        const QString label =
            QFontMetrics(option.font).elidedText(url->toString(), Qt::ElideMiddle, std::max(labelRect.width(), 0));
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
        symbolImage(QStringLiteral("arrow.up.right"), linkColour)
            .paint(painter, QRect(parts.link.left(), parts.link.center().y() - 8, 16, 16));
    }
    if (const std::optional<QString> created = createdText(metadata); created && !parts.created.isEmpty()) {
        painter->setPen(QColor(Qt::gray));
        painter->drawText(parts.created, Qt::AlignRight | Qt::AlignVCenter, *created);
    }
    drawSymbol(parts.copyButton, QStringLiteral("doc.on.doc"), buttonTint);
    drawSymbol(parts.deleteButton, QStringLiteral("trash"), QColor(Qt::red));
    painter->restore();
}

bool ItemViewDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseMove) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const Geometry parts = geometry(option, index);
    const QMap<QString, QString> metadata = metadataOf(index);
    const std::optional<QUrl> url = link(metadata);
    if (event->type() == QEvent::MouseMove) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
            const bool overLink = url && parts.link.contains(at);
            view->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        return false;
    }
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    if (parts.expandButton.contains(at)) {
        toggleExpanded(index);
        return true;
    }
    if (url && parts.link.contains(at)) {
        // A stored address that is not a web page (file:, a custom scheme) is refused there and logged.
        openWebLink(*url);
        return true;
    }
    if (parts.copyButton.contains(at)) {
        copyText(index);
        return true;
    }
    if (parts.deleteButton.contains(at)) {
        requestDelete(index);
        return true;
    }
    return false;
}

bool ItemViewDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    const Geometry parts = geometry(option, index);
    QString tip;
    if (const std::optional<QUrl> url = link(metadataOf(index)); url && parts.link.contains(event->pos())) {
        tip = url->toString();
    } else if (parts.copyButton.contains(event->pos())) {
        tip = tr("Copy");
    } else if (parts.deleteButton.contains(event->pos())) {
        tip = tr("Delete");
    } else if (parts.expandButton.contains(event->pos())) {
        tip = isExpanded(index.data(MemoryListModel::IdRole).toString()) ? tr("Show less") : tr("Show all");
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

} // namespace quillwork

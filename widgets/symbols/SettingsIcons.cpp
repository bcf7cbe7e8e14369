#include "widgets/symbols/SettingsIcons.h"

#include "widgets/symbols/ApplicationIcon.h"
#include "widgets/symbols/SymbolCanvas.h"

#include <QPainter>
#include <QPainterPath>

namespace quillwork::SettingsIcons {

namespace {

// Draws on a grid of 16 × 16 scaled to the wanted size.
QPixmap drawn(int size, qreal pixelRatio, const std::function<void(QPainter&)>& draw)
{
    return paintedSymbol(size, pixelRatio, 16, draw);
}

QPen strokePen(const QColor& colour, qreal width = 1.4)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QPixmap logo(int size, qreal pixelRatio)
{
    return applicationIcon().pixmap(QSize(size, size), pixelRatio);
}

QIcon tab(const QColor& colour)
{
    return QIcon(drawn(16, 2.0, [&colour](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        QPainterPath tray;
        tray.moveTo(1.5, 9);
        tray.lineTo(5, 9);
        tray.lineTo(6, 10.5);
        tray.lineTo(10, 10.5);
        tray.lineTo(11, 9);
        tray.lineTo(14.5, 9);
        tray.lineTo(14.5, 14);
        tray.lineTo(1.5, 14);
        tray.closeSubpath();
        painter.drawPath(tray);
        painter.setPen(strokePen(colour, 1.6));
        painter.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
        painter.drawLine(QPointF(5.5, 5.2), QPointF(8, 7.7));
        painter.drawLine(QPointF(10.5, 5.2), QPointF(8, 7.7));
    }));
}

QPixmap globe(const QColor& colour, int size, qreal pixelRatio)
{
    return drawn(size, pixelRatio, [&colour](QPainter& painter) {
        painter.setPen(strokePen(colour, 1.1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.drawEllipse(QRectF(5, 1.5, 6, 13));
        painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        painter.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
        painter.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
    });
}

QIcon envelope(const QColor& colour, int size, qreal pixelRatio)
{
    return QIcon(drawn(size, pixelRatio, [&colour](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(1, 3, 14, 10), 1.5, 1.5);
        painter.setPen(strokePen(Qt::white, 1.1));
        painter.drawPolyline(QPolygonF({QPointF(1.8, 4), QPointF(8, 9), QPointF(14.2, 4)}));
    }));
}

QIcon copy(const QColor& colour, int size, qreal pixelRatio)
{
    return QIcon(drawn(size, pixelRatio, [&colour](QPainter& painter) {
        painter.setPen(strokePen(colour, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(5, 5, 9, 9), 1.5, 1.5);
        painter.drawPolyline(
            QPolygonF({QPointF(11, 3.5), QPointF(11, 2), QPointF(2, 2), QPointF(2, 11), QPointF(3.5, 11)}));
    }));
}

QIcon resetArrow(const QColor& colour, int size, qreal pixelRatio)
{
    return QIcon(drawn(size, pixelRatio, [&colour](QPainter& painter) {
        painter.setPen(strokePen(colour, 1.5));
        painter.setBrush(Qt::NoBrush);
        QPainterPath turn;
        turn.moveTo(3, 6);
        turn.lineTo(10, 6);
        turn.arcTo(QRectF(7, 6, 7, 7), 90, -180);
        turn.lineTo(6, 13);
        painter.drawPath(turn);
        painter.drawPolyline(QPolygonF({QPointF(5.5, 3.5), QPointF(3, 6), QPointF(5.5, 8.5)}));
    }));
}

} // namespace quillwork::SettingsIcons

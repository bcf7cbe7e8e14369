#include "widgets/symbols/SymbolImage.h"

#include "widgets/symbols/SymbolCanvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace quillwork {
namespace {

// Each symbol is drawn on a 16 by 16 grid; the painter is scaled to the requested size.
using Drawing = std::function<void(QPainter&)>;

void drawCircle(QPainter& painter)
{
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table{
        {QStringLiteral("info.circle"),
         [](QPainter& p) {
             drawCircle(p);
             p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
             p.drawPoint(QPointF(8, 4.8));
         }},
        {QStringLiteral("x.circle"),
         [](QPainter& p) {
             drawCircle(p);
             p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
             p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
         }},
        {QStringLiteral("checkmark.circle"),
         [](QPainter& p) {
             drawCircle(p);
             p.drawPolyline(QPolygonF({QPointF(4.8, 8.2), QPointF(7, 10.5), QPointF(11.2, 5.5)}));
         }},
        {QStringLiteral("checkmark"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)}));
         }},
        {QStringLiteral("chevron.up"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(3, 10.5), QPointF(8, 5.5), QPointF(13, 10.5)}));
         }},
        {QStringLiteral("chevron.down"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(3, 5.5), QPointF(8, 10.5), QPointF(13, 5.5)}));
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(2, 4.5, 8.5, 10), 1.5, 1.5);
             p.drawPolyline(QPolygonF(
                 {QPointF(5.5, 2.5), QPointF(5.5, 1.5), QPointF(14, 1.5), QPointF(14, 11.5), QPointF(12.5, 11.5)}));
         }},
        {QStringLiteral("repeat"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(2.5, 9), QPointF(2.5, 5), QPointF(13, 5)}));
             p.drawPolyline(QPolygonF({QPointF(10.5, 2.5), QPointF(13, 5), QPointF(10.5, 7.5)}));
             p.drawPolyline(QPolygonF({QPointF(13.5, 7), QPointF(13.5, 11), QPointF(3, 11)}));
             p.drawPolyline(QPolygonF({QPointF(5.5, 8.5), QPointF(3, 11), QPointF(5.5, 13.5)}));
         }},
        {QStringLiteral("arrow.up.right"),
         [](QPainter& p) {
             p.drawLine(QPointF(4, 12), QPointF(12, 4));
             p.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(12, 4), QPointF(12, 10)}));
         }},
        {QStringLiteral("stop.fill"),
         [](QPainter& p) {
             p.setBrush(p.pen().color());
             p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
         }},
        {QStringLiteral("record.circle.fill"),
         [](QPainter& p) {
             drawCircle(p);
             p.setBrush(p.pen().color());
             p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
         }},
        {QStringLiteral("play.fill"),
         [](QPainter& p) {
             p.setBrush(p.pen().color());
             p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(13, 8), QPointF(4.5, 13.5)}));
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter& p) {
             p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
         }},
        {QStringLiteral("trash"),
         [](QPainter& p) {
             p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
             p.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(6, 2), QPointF(10, 2), QPointF(10, 4)}));
             p.drawPolyline(QPolygonF({QPointF(3.8, 4), QPointF(4.6, 14), QPointF(11.4, 14), QPointF(12.2, 4)}));
             p.drawLine(QPointF(6.8, 6.5), QPointF(7, 11.5));
             p.drawLine(QPointF(9.2, 6.5), QPointF(9, 11.5));
         }},
        {QStringLiteral("list.bullet"),
         [](QPainter& p) {
             for (const qreal y : {3.5, 8.0, 12.5}) {
                 p.drawPoint(QPointF(2.5, y));
                 p.drawLine(QPointF(5.5, y), QPointF(14, y));
             }
         }},
        {QStringLiteral("doc.badge.plus"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(8, 14.5), QPointF(2.5, 14.5), QPointF(2.5, 1.5), QPointF(8.5, 1.5),
                                       QPointF(11.5, 4.5), QPointF(11.5, 8)}));
             p.drawLine(QPointF(12, 10), QPointF(12, 15));
             p.drawLine(QPointF(9.5, 12.5), QPointF(14.5, 12.5));
         }},
        {QStringLiteral("mic"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(5.5, 1.5, 5, 8.5), 2.5, 2.5);
             p.drawArc(QRectF(3, 4.5, 10, 8), 180 * 16, 180 * 16);
             p.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
         }},
        {QStringLiteral("sparkle.magnifyingglass"),
         [](QPainter& p) {
             p.drawEllipse(QRectF(2, 2, 9, 9));
             p.drawLine(QPointF(10, 10), QPointF(14, 14));
             p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
         }},
        {QStringLiteral("brain"),
         [](QPainter& p) {
             QPainterPath path;
             path.moveTo(8, 2.5);
             path.cubicTo(4, 1.5, 1, 5, 2.5, 8);
             path.cubicTo(1, 11, 4, 14.5, 8, 13.5);
             path.cubicTo(12, 14.5, 15, 11, 13.5, 8);
             path.cubicTo(15, 5, 12, 1.5, 8, 2.5);
             p.drawPath(path);
             p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
             p.drawArc(QRectF(4, 5, 4, 4), 90 * 16, 180 * 16);
             p.drawArc(QRectF(8, 7, 4, 4), 270 * 16, 180 * 16);
         }},
        {QStringLiteral("paperplane.fill"),
         [](QPainter& p) {
             p.setBrush(p.pen().color());
             p.drawPolygon(QPolygonF({QPointF(1.5, 7), QPointF(14.5, 1.5), QPointF(9, 14.5), QPointF(7.2, 8.8)}));
         }},
        {QStringLiteral("arrow.counterclockwise"),
         [](QPainter& p) {
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 300 * 16);
             p.drawPolyline(QPolygonF({QPointF(3.5, 1.5), QPointF(6.8, 2.8), QPointF(5, 6)}));
         }},
        {QStringLiteral("arrow.up.to.line.compact"),
         [](QPainter& p) {
             p.drawLine(QPointF(3, 2.5), QPointF(13, 2.5));
             p.drawLine(QPointF(8, 5.5), QPointF(8, 14));
             p.drawPolyline(QPolygonF({QPointF(4.5, 9), QPointF(8, 5.5), QPointF(11.5, 9)}));
         }},
        {QStringLiteral("square.on.square"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(1.5, 5.5, 9, 9), 1.5, 1.5);
             p.drawPolyline(QPolygonF(
                 {QPointF(5.5, 3.5), QPointF(5.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 10.5), QPointF(12.5, 10.5)}));
         }},
        {QStringLiteral("clear"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
             p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
             p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
         }},
    };
    return table;
}

} // namespace

QIcon symbolImage(const QString& name, const QColor& tint, int size)
{
    const auto found = drawings().find(name);
    if (found == drawings().end()) {
        return {};
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return QIcon(paintedSymbol(size, ratio, 16, [&tint, &found](QPainter& painter) {
        painter.setPen(QPen(tint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        found->second(painter);
    }));
}

} // namespace quillwork

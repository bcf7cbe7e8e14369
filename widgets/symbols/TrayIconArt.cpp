#include "widgets/symbols/TrayIconArt.h"

#include "widgets/symbols/SymbolCanvas.h"

#include <QPainter>
#include <QPainterPath>

namespace quillwork {

namespace {

constexpr int canvas = 64;

// A four-pointed star with concave sides.
QPainterPath sparkle(QPointF centre, qreal radius)
{
    const qreal waist = radius * 0.22;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return path;
}

// Light shapes with a dark outline read on light and dark panels alike.
QIcon draw(const QPainterPath& shapes, const QColor& fill)
{
    return QIcon(paintedSymbol(canvas, 1.0, canvas, [&shapes, &fill](QPainter& painter) {
        painter.setPen(QPen(QColor(40, 40, 40), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(fill);
        painter.drawPath(shapes);
    }));
}

} // namespace

QIcon idleTrayIcon()
{
    QPainterPath shapes;
    QPainterPath wand;
    wand.moveTo(8, 52);
    wand.lineTo(38, 22);
    wand.lineTo(44, 28);
    wand.lineTo(14, 58);
    wand.closeSubpath();
    shapes.addPath(wand);
    shapes.addPath(sparkle({48, 14}, 12));
    shapes.addPath(sparkle({22, 14}, 7));
    shapes.addPath(sparkle({54, 40}, 6));
    return draw(shapes, QColor(245, 245, 245));
}

QIcon busyTrayIcon()
{
    QPainterPath shapes;
    shapes.addPath(sparkle({26, 36}, 22));
    shapes.addPath(sparkle({50, 14}, 11));
    shapes.addPath(sparkle({52, 50}, 8));
    return draw(shapes, QColor(255, 196, 46));
}

} // namespace quillwork

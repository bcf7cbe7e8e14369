#include "widgets/symbols/SymbolCanvas.h"

#include <QPainter>

namespace quillwork {

QPixmap paintedSymbol(int size, qreal pixelRatio, qreal grid, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / grid, size / grid);
    draw(painter);
    painter.end();
    return pixmap;
}

} // namespace quillwork

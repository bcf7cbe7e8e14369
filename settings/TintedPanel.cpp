#include "settings/TintedPanel.h"

#include <QPainter>

namespace quillwork {

TintedPanel::TintedPanel(QWidget* parent)
    : QFrame(parent)
{}

QColor TintedPanel::wash() const
{
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QColor colour = dark ? QColor(Qt::black) : QColor(Qt::white);
    // Qt's light palettes are brighter than the one the 20 % was chosen for; the wash needs more to show there.
    colour.setAlphaF(dark ? 0.2f : 0.6f);
    return colour;
}

void TintedPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor edge = palette().color(QPalette::Mid);
    edge.setAlphaF(0.5f);
    painter.setPen(edge);
    painter.setBrush(wash());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QFrame::paintEvent(event);
}

} // namespace quillwork

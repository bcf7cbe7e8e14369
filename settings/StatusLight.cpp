#include "settings/StatusLight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace quillwork {

namespace {

QPixmap dot(const QColor& colour, int diameter, qreal pixelRatio)
{
    QPixmap pixmap(QSize(diameter, diameter) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
    return pixmap;
}

} // namespace

StatusLight::StatusLight(QWidget* parent)
    : QWidget(parent)
    , m_dot(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dot);
    layout->addWidget(m_text, 1);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
}

void StatusLight::setState(const QColor& colour, const QString& text)
{
    m_colour = colour;
    m_dot->setPixmap(dot(colour, fontMetrics().height() * 3 / 4, devicePixelRatioF()));
    m_text->setText(text);
}

QString StatusLight::text() const
{
    return m_text->text();
}

QColor StatusLight::colour() const
{
    return m_colour;
}

} // namespace quillwork

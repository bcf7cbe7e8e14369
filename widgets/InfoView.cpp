#include "widgets/InfoView.h"

#include "widgets/symbols/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillwork {

InfoView::InfoView(std::optional<QString> title, std::optional<QString> text, InfoLevels level, QWidget* parent)
    : QFrame(parent)
    , m_title(std::move(title))
    , m_text(std::move(text))
    , m_level(level)
{
    setObjectName(QStringLiteral("infoView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(15);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("infoIcon"));
    icon->setPixmap(symbolImage(symbolName(m_level), tint(m_level), 18).pixmap(18, 18));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::Text, Qt::white);
    if (m_title) {
        auto* titleLabel = new QLabel(*m_title, this);
        titleLabel->setObjectName(QStringLiteral("infoTitle"));
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setWordWrap(true);
        titleLabel->setPalette(white);
        QFont headline = titleLabel->font();
        headline.setBold(true);
        titleLabel->setFont(headline);
        titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(titleLabel);
    }
    if (m_text) {
        auto* textLabel = new QLabel(*m_text, this);
        textLabel->setObjectName(QStringLiteral("infoText"));
        textLabel->setTextFormat(Qt::PlainText);
        textLabel->setWordWrap(true);
        textLabel->setPalette(white);
        textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(textLabel);
    }
    column->addStretch();
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void InfoView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = tint(m_level);
    background.setAlphaF(0.3F);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, background);
}

} // namespace quillwork

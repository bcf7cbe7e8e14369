#include "widgets/InfoView.h"

#include "widgets/TextContrast.h"
#include "widgets/symbols/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillwork {

namespace {

constexpr double tintOpacity = 0.3;

} // namespace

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
    if (m_title) {
        auto* titleLabel = new QLabel(*m_title, this);
        titleLabel->setObjectName(QStringLiteral("infoTitle"));
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setWordWrap(true);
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
        textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(textLabel);
    }
    // No stretch below the text: it would make the box take all the room it is offered, a large tinted area under a
    // one-line message.
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    colourText();
}

void InfoView::setText(const QString& text)
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("infoText"), Qt::FindDirectChildrenOnly)) {
        m_text = text;
        label->setText(text);
    }
}

QColor InfoView::boxColour() const
{
    return blended(palette().color(QPalette::Window), tint(m_level), tintOpacity);
}

QColor InfoView::textColour() const
{
    return readableTextColour(boxColour(), palette().color(QPalette::WindowText));
}

void InfoView::colourText()
{
    const QColor colour = textColour();
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, colour);
        text.setColor(QPalette::Text, colour);
        label->setPalette(text);
    }
}

void InfoView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourText();
}

void InfoView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted opaque, so that the colour the text was chosen for is the colour on screen whatever lies behind.
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, boxColour());
}

} // namespace quillwork

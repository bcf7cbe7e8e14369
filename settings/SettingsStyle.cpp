#include "settings/SettingsStyle.h"

#include "widgets/MarkdownLabel.h"
#include "widgets/TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace quillwork::SettingsStyle {

QColor green()
{
    return QColor(0x28, 0xa7, 0x45);
}

QColor red()
{
    return QColor(0xe0, 0x3c, 0x31);
}

QColor orange()
{
    return QColor(0xf0, 0x8c, 0x00);
}

QColor pink()
{
    return QColor(0xe0, 0x40, 0x8a);
}

int standardSpacing(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, widget) * 2;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel* grayLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    makeGray(label);
    return label;
}

QLabel* markdownLabel(const QString& markdown, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setMarkdownText(*label, markdown);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

void makeGray(QLabel* label)
{
    setTextColour(label, label->palette().color(QPalette::PlaceholderText));
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    // The label may sit on the window or on a panel washed towards the field colour: it reads on both.
    const QColor shade =
        readableShade(readableShade(colour, palette.color(QPalette::Window)), palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, shade);
    palette.setColor(QPalette::Text, shade);
    label->setPalette(palette);
}

} // namespace quillwork::SettingsStyle

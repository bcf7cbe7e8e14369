#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace quillwork::SettingsStyle {

// The few looks that the settings tabs share.

QColor green();
QColor red();
QColor orange();
QColor pink();

// The platform's default space between blocks.
int standardSpacing(const QWidget* widget);

QLabel* boldLabel(const QString& text, QWidget* parent);
// Secondary text: drawn in the palette's placeholder colour, which follows light and dark palettes.
QLabel* grayLabel(const QString& text, QWidget* parent);
// A wrapping label whose text is Markdown; its links open in the default browser.
QLabel* markdownLabel(const QString& markdown, QWidget* parent);
void makeGray(QLabel* label);
// Coloured text in the nearest shade of `colour` that reads at 4.5:1 or better on the label's palette.
void setTextColour(QLabel* label, const QColor& colour);

} // namespace quillwork::SettingsStyle

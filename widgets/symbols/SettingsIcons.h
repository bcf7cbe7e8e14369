#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillwork::SettingsIcons {

// The small symbols of the settings window, drawn by the program so that they look the same under any icon theme
// (or none). `size` is in device-independent pixels.

// The product logo: the application's icon.
QPixmap logo(int size, qreal pixelRatio);
// A tray with an arrow into it, beside every tab title.
QIcon tab(const QColor& colour);
QPixmap globe(const QColor& colour, int size, qreal pixelRatio);
QIcon envelope(const QColor& colour, int size, qreal pixelRatio);
QIcon copy(const QColor& colour, int size, qreal pixelRatio);
// A curved arrow back to the left: "reset to the default".
QIcon resetArrow(const QColor& colour, int size, qreal pixelRatio);

} // namespace quillwork::SettingsIcons

#pragma once

#include <QColor>
#include <QString>

namespace quillwork {

// The kind of message an information box shows: it chooses the icon and the tint.
enum class InfoLevels { info, error, warn, success };

// The symbol image of a level ("info.circle", "x.circle", "checkmark.circle"); warnings share the error's icon.
QString symbolName(InfoLevels level);
// The tint of a level: the accent colour, red, orange, green.
QColor tint(InfoLevels level);

} // namespace quillwork

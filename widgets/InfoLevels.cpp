#include "widgets/InfoLevels.h"

#include <QGuiApplication>
#include <QPalette>

namespace quillwork {

QString symbolName(InfoLevels level)
{
    switch (level) {
    case InfoLevels::info:
        return QStringLiteral("info.circle");
    case InfoLevels::error:
    case InfoLevels::warn:
        return QStringLiteral("x.circle");
    case InfoLevels::success:
        return QStringLiteral("checkmark.circle");
    }
    return {};
}

QColor tint(InfoLevels level)
{
    switch (level) {
    case InfoLevels::info:
        return QGuiApplication::palette().color(QPalette::Highlight);
    case InfoLevels::error:
        return QColor(255, 59, 48);
    case InfoLevels::warn:
        return QColor(255, 149, 0);
    case InfoLevels::success:
        return QColor(40, 205, 65);
    }
    return {};
}

} // namespace quillwork

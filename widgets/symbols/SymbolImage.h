#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillwork {

// The few symbol images the windows use ("info.circle", "x.circle", "checkmark.circle", "chevron.up",
// "chevron.down", "doc.on.doc", "repeat", "arrow.up.right", "stop.fill", "play.fill", "record.circle.fill",
// "magnifyingglass", "brain", "trash", "list.bullet", "doc.badge.plus", "mic", "sparkle.magnifyingglass",
// "paperplane.fill", "arrow.counterclockwise", "arrow.up.to.line.compact", "square.on.square", "clear"), drawn by
// the program so that they look the same whatever icon theme the desktop has (or none). An unknown name gives a null
// icon.
QIcon symbolImage(const QString& name, const QColor& tint, int size = 16);

} // namespace quillwork

#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

namespace quillwork {

// Every symbol the program draws itself is painted through this: on a square grid of `grid` units (its own
// coordinates), scaled to `size` device-independent pixels, antialiased, on a transparent pixmap for the given
// pixel ratio.
QPixmap paintedSymbol(int size, qreal pixelRatio, qreal grid, const std::function<void(QPainter&)>& draw);

} // namespace quillwork

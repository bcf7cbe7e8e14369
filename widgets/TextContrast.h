#pragma once

#include <QColor>

namespace quillwork {

// How well one colour reads on another: the ratio of their relative luminances (each plus 0.05), from 1 (the same
// luminance) to 21 (black on white). Body text needs at least minimumTextContrast.
double contrastRatio(const QColor& first, const QColor& second);
inline constexpr double minimumTextContrast = 4.5;

// `over` seen through `tint` laid on it at `opacity` (0 to 1): the colour a translucent fill shows on screen.
QColor blended(const QColor& over, const QColor& tint, double opacity);

// The text colour for `background`: `preferred` (the palette's own text colour) when it reads there, else black or
// white, whichever reads better (one of them always reaches the minimum contrast).
QColor readableTextColour(const QColor& background, const QColor& preferred);

// `colour` itself when it reads on `background`, else the nearest shade of its hue that does: darker on a light
// background, lighter on a dark one. Coloured text (a warning in orange) keeps its colour and stays legible.
QColor readableShade(const QColor& colour, const QColor& background);

} // namespace quillwork

#include "widgets/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace quillwork {

namespace {

// The sRGB channel in linear light.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor blended(const QColor& over, const QColor& tint, double opacity)
{
    const QColor base = over.toRgb();
    const QColor top = tint.toRgb();
    const auto mix = [opacity](double below, double above) { return below + (above - below) * opacity; };
    return QColor::fromRgbF(float(mix(base.redF(), top.redF())), float(mix(base.greenF(), top.greenF())),
                            float(mix(base.blueF(), top.blueF())));
}

QColor readableTextColour(const QColor& background, const QColor& preferred)
{
    if (contrastRatio(background, preferred) >= minimumTextContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

QColor readableShade(const QColor& colour, const QColor& background)
{
    const bool darken = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    QColor shade = colour.toHsl();
    // A hundred steps of lightness at most: black or white, where the walk ends, always read.
    for (int step = 0; step < 100 && contrastRatio(shade, background) < minimumTextContrast; ++step) {
        const float lightness = shade.lightnessF() + (darken ? -0.01f : 0.01f);
        shade.setHslF(shade.hslHueF(), shade.hslSaturationF(), std::clamp(lightness, 0.0f, 1.0f));
    }
    return shade.toRgb();
}

} // namespace quillwork

#include "ui/steps/StepTints.h"

#include <algorithm>
#include <cmath>

namespace korvalen::ui {

namespace {

double channel(double c) {
    // sRGB to linear light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The hue at the lightness nearest the base's own that still has the contrast: darker
// than a light base, lighter than a dark one.
QColor tint(int hue, double saturation, double startLightness, const QColor& base) {
    const bool lightBase = luminance(base) > 0.18;
    double lightness = startLightness;
    QColor c;
    for (int i = 0; i <= 100; ++i) {
        c = QColor::fromHslF(hue / 360.0, saturation, std::clamp(lightness, 0.0, 1.0));
        if (contrastRatio(c, base) >= leastTintContrast)
            return c;
        lightness += lightBase ? -0.01 : 0.01;
    }
    return c;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

StepTints stepTints(const QColor& base) {
    const bool lightBase = luminance(base) > 0.18;
    const double start = lightBase ? 0.75 : 0.3;
    // Amber, blue and olive: told apart by hue, and the pivot by its weight as well.
    return {tint(38, 0.95, start, base), tint(210, 0.8, start, base), tint(80, 0.5, start, base)};
}

} // namespace korvalen::ui

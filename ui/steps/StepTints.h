// The step view's tints, chosen against the palette's base colour so that each stands out
// from an unmarked cell by a contrast ratio of at least 3 (WCAG's measure for parts of a
// view), in a light palette or a dark one.
#pragma once

#include <QColor>

namespace korvalen::ui {

struct StepTints {
    QColor pivot;     // the pivot (also bold)
    QColor changed;   // a value the step changed
    QColor pivotLine; // the pivot's row and column
};

inline constexpr double leastTintContrast = 3.0;

// WCAG's contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05), L1 the lighter's
// relative luminance.
double contrastRatio(const QColor& a, const QColor& b);

StepTints stepTints(const QColor& base);

} // namespace korvalen::ui

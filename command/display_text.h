// The parts of a display text ("3", "-3/2", "1/-2") for the formatters that write a
// value in another notation (LaTeX, the textbook's minus). The parts stay text: the
// numbers themselves come from the run's exact values.
#pragma once

#include <string_view>

namespace korvalen {

struct DisplayParts {
    // A minus on either side, not both ("1/-2" is negative, "-1/-2" is not); never
    // set for a zero numerator.
    bool negative = false;
    std::string_view numerator;   // digits
    std::string_view denominator; // digits; empty for an integer
};

// Throws std::invalid_argument for any text that is not an optional minus and digits,
// or two of them around one "/". The parts point into `text`.
DisplayParts splitDisplayText(std::string_view text);

} // namespace korvalen

// Exact values back from the display texts of a block ("3", "-3/2", "1/-2").
#pragma once

#include "command/exact_block.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <string_view>
#include <vector>

namespace korvalen {

// The value of one display text: an integer, or "n/d" where either side may carry
// the sign. Throws std::invalid_argument on any other text or a zero denominator.
mpq_class exactValue(std::string_view displayText);

// A block's values, row by row like its texts.
std::vector<mpq_class> exactValues(const Step& block);

// A block's values as a block. For the readers of a chain of blocks that keep no values
// of their own (the methods' back substitution, the variants' checks and keys).
ExactBlock exactBlock(const Step& block);

} // namespace korvalen

// The second line of a refusal on stderr: which cell to fix.
#pragma once

#include "command/reduction.h"

#include <string>

namespace korvalen::cli {

// `cell R,C: "text"`: the 1-based row and column of the first refused cell (in the
// order cells are read, column by column) and its text as typed, quoted; a quote, a
// backslash or a control character in it is escaped (\", \\, \xHH) so that the line
// stays one line and says exactly what the cell holds.
std::string refusedCellLine(const Refusal& refusal);

} // namespace korvalen::cli

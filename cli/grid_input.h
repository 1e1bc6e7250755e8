// Reading a grid from text: one matrix row per line, cells separated by tabs (what a
// spreadsheet copies) or by ";" (its CSV where the decimal mark is a comma).
#pragma once

#include "command/reduction.h"

#include <istream>
#include <optional>

namespace korvalen {

// An empty field is an empty cell, a line end may be CR LF, blank lines at the end
// are ignored, and rows shorter than the longest are padded with empty cells.
// Nothing when the input holds no row.
std::optional<GridTexts> readGridText(std::istream& in);

} // namespace korvalen

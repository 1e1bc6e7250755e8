// The decimal mark a file's numbers are written with. A spreadsheet writes its CSV
// with the decimal mark of its own locale, which need not be the user's: "1.25" from an
// English sheet means 1.25 to a user whose mark is ",".
#pragma once

#include "command/reduction.h"

#include <string_view>

namespace korvalen {

// When the numbers of the grid that hold a decimal mark all use "." or all use ",", and
// that mark is not the user's, the mark is replaced by the user's in those cells, so the
// grid's texts read as the numbers the file means. A grid that uses both marks is left
// as it is: which one is the decimal mark is then in doubt, and the cells whose mark is
// not the user's are refused by the reduction, each named by its cell. Texts that are no
// number ("a.b", "1.5.2") are never changed.
void adoptDecimalMark(GridTexts& grid, std::string_view userSeparator);

// Whether the text reads as a cell's number (a side, or two sides of a fraction) with
// mark as its decimal separator and holds that mark.
bool isNumberWithMark(std::string_view text, char mark);

} // namespace korvalen

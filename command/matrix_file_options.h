// How a matrix file is read: the user's decimal separator, the grid's bounds, the cap on
// the text of its cells, and which sheet of a workbook.
#pragma once

#include "command/matrix_text.h"

#include <cstddef>
#include <string>

namespace korvalen {

// The input cap: the grid's text of a file may be at most this many bytes, however
// small the file (a workbook is compressed).
inline constexpr std::size_t defaultInputCap = maxMatrixFileBytes;

struct MatrixFileOptions {
    std::string decimalSeparator = ",";
    MatrixTextLimits limits;
    std::size_t inputCap = defaultInputCap;
    std::size_t sheet = 0; // a workbook's sheet, counted from 0 in the workbook's order
};

} // namespace korvalen

// A matrix file as both front ends open it: text (tab-, ";"- or comma-separated, see
// command/matrix_text.h), or the first sheet (or a chosen one) of an .xlsx or .ods
// workbook. Standard input and a paste are read as text by today's rule instead
// (cli/grid_input.h, the window's clipboard).
#pragma once

#include "command/matrix_file_failure.h"
#include "command/matrix_file_options.h"
#include "command/matrix_text.h"
#include "command/reduction.h"
#include "command/text_decoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvalen {

// The grid the file's bytes spell; a file holding no row gives a 0 x 0 grid. Numbers are
// given in the user's decimal separator: a workbook's as the file stores them, a text
// file's as command/decimal_marks.h decides.
std::variant<GridTexts, MatrixFileFailure> readMatrixFile(std::string_view bytes,
                                                          const MatrixFileOptions& options);

// Whether the bytes are a workbook (a zip archive, or a compound file such as an
// encrypted .xlsx or an old .xls) rather than text.
bool isWorkbookFile(std::string_view bytes);

// The names of a workbook's sheets in its order; a text file has none (an empty list).
std::variant<std::vector<std::string>, MatrixFileFailure>
matrixFileSheets(std::string_view bytes, std::size_t inputCap = defaultInputCap);

// The Russian reason for a cell that holds no number: "ячейка B3: дата, а не число".
std::string cellNotNumberText(const MatrixFileFailure& failure);

} // namespace korvalen

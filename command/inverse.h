// The inverse by Gauss-Jordan: reduce A|I with the same passes and read the right half.
#pragma once

#include "command/reduction.h"
#include "command/steps.h"

#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// A|I: the n x n grid with the identity appended on its right, typed as "1" and "0".
GridTexts withIdentity(const GridTexts& square);

// The right half of the last block of A|I, row by row, when the left half became I;
// nothing when A is singular. The identity keeps the last row and column nonzero, so
// the block prints all of A|I.
std::optional<std::vector<std::string>> inverseTexts(const Step& last, std::int32_t n);

// What follows the report: an empty line, then "обратная матрица:" and the inverse's
// row lines as the report writes rows, or "матрица вырождена".
std::vector<std::string> inverseLines(const Step& last, std::int32_t n);

// The status bar's result for A itself, "ранг 2; det = -2", from the stream of A|I.
// The same operations bring A to the left half of the last block, which is therefore
// A's reduced row echelon form: A's rank is the number of pivots there, and with an
// identity there the operations give det(A) as for A alone.
std::string inverseSummary(const std::vector<Step>& steps, std::int32_t n);

} // namespace korvalen

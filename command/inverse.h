// The inverse by Gauss-Jordan: reduce A|I with the same passes and read the right half.
#pragma once

#include "command/exact_block.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// A|I: the n x n grid with the identity appended on its right, typed as "1" and "0".
GridTexts withIdentity(const GridTexts& square);

// The right half of the values of the last block of A|I when the left half became I;
// nothing when A is singular. The identity keeps the last row and column nonzero, so
// the block holds all of A|I.
std::optional<ExactBlock> inverseValues(const ExactBlock& last, std::int32_t n);

// The right half of the last block's texts, row by row, when its values' left half is
// I; nothing when A is singular.
std::optional<std::vector<std::string>> inverseTexts(const Step& last, const ExactBlock& values,
                                                     std::int32_t n);

// What follows the report: an empty line, then "обратная матрица:" and the inverse's
// row lines as the report writes rows, or "матрица вырождена". `last` is the last block
// of A|I or its right half alone (n columns).
std::vector<std::string> inverseLines(const Step& last, const ExactBlock& values, std::int32_t n);
// The same lines handed to `line` one by one as each is made: the inverse of a large
// matrix has lines of megabytes.
void inverseLines(const Step& last, const ExactBlock& values, std::int32_t n,
                  const std::function<void(const std::string&)>& line);

// After the inverse: an empty line and "проверка: A*A^-1 = E — верно", A being the left
// half of `entered` (the values of A|I as entered, or of A alone); nothing for a
// singular matrix.
// Throws std::logic_error with an internal-error message when the product is not E.
std::vector<std::string> inverseCheckLines(const ExactBlock& entered, const ExactBlock& last,
                                           std::int32_t n);

// The status bar's result for A itself, "ранг 2; det = -2", from the stream of A|I.
// The same operations bring A to the left half of the last block, which is therefore
// A's reduced row echelon form: A's rank is the number of pivots there, and with an
// identity there the operations give det(A) as for A alone.
std::string inverseSummary(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n);

} // namespace korvalen

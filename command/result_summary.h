// What the last block of a reduction says about the matrix: its rank, its pivot
// columns and, for a square matrix, its determinant.
#pragma once

#include "command/exact_block.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvalen {

// The matrix that a solution, a determinant or an inverse reads: the grid cut to its
// last row and its last column that hold a non-empty text (a typed "0" counts), so
// that three equations typed into a 10 x 10 grid are three equations. A grid with
// nothing typed is its one top-left cell.
GridTexts typedPart(const GridTexts& grid);

struct RankProfile {
    std::int32_t rank = 0;
    std::vector<std::int32_t> pivotCols; // 0-based, left to right
};

// Whether the block is in reduced row echelon form: what a whole reduction ends in.
// A run that was stopped early may end elsewhere, and then its last block says nothing
// about the matrix (when it does end in that form, the steps it missed change nothing).
bool isReducedEchelon(const ExactBlock& block);

// Read off the reduced row echelon form: one pivot per nonzero row, in the column of
// its leading entry.
RankProfile rankProfile(const ExactBlock& last);

// The determinant of the n x n matrix whose whole stream of blocks this is, `last`
// the values of its last block. Exchanges
// and additions of a multiple of another row are the only other operations, and the
// normalisation scales each pivot row by 1 / its leading entry, so with full rank
//   1 = det(I) = det(A) * (-1)^exchanges * product of the scale factors.
// With fewer pivots than n the determinant is 0.
mpq_class determinant(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n);

// "-3/2": the canonical form, the sign always on the numerator.
std::string plainValue(const mpq_class& value);

// "ранг 3; базисные столбцы 1, 2, 4" (columns from 1).
std::string rankLine(const RankProfile& profile);

// The status bar's result: "ранг 3; det = 5" for a square matrix of `size`, else the
// rank line. `steps` is the whole stream of the reduction, `last` the values of its
// last block.
std::string resultSummary(const std::vector<Step>& steps, const ExactBlock& last, rasm size);

} // namespace korvalen

// The elimination of every method and pivot rule over one exact matrix, writing the
// stream of printed blocks exactly as the program's own passes do: a block for each
// step that changed the matrix, inside the extent of the matrix as entered, with the
// row operations and pivots behind it.
//
// For classic with the first pivot it makes the same steps as the engine (the same
// exchanges, factors and blocks), so the two cross-check each other; the program
// itself runs the engine there (command/method.h).
#pragma once

#include "arith/compl.h"
#include "command/method_choice.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <variant>
#include <vector>

namespace korvalen {

// The grid's values, row by row, read as reduce() reads them: every cell, column by
// column, so that a refusal names the first bad cell in that order.
std::variant<Refusal, std::vector<compl >> readGridValues(const GridTexts& grid,
                                                          const ReduceOptions& options);

// The whole run by the chosen method. Throws only on programming errors, as reduce().
std::variant<Refusal, RunEnd> reduceByMethod(const GridTexts& grid, const ReduceOptions& options,
                                             const MethodChoice& choice, StepSink& sink);

} // namespace korvalen

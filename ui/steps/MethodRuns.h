// The runs of "Расчёты → Определитель" and "Метод Крамера" on the window's worker: the
// same lines korvalen-cli --det and --cramer write, and for the determinant its blocks.
#pragma once

#include "command/method.h"
#include "command/reduction.h"
#include "ui/steps/ReductionWorker.h"

namespace korvalen::ui {

// The determinant of the square grid by the chosen pivot rule (triangular form, or the
// diagonal one under the Jordan-Gauss method): each block with its operations and the
// determinant's bookkeeping, and last "det A = VALUE".
ReductionJob determinantOf(GridTexts square, ReduceOptions options, MethodChoice choice);

// Cramer's rule for the n x (n + 1) grid: D, D1 ... Dn and the unknowns, or that the
// rule does not apply. No blocks.
ReductionJob cramerOf(GridTexts system, ReduceOptions options);

} // namespace korvalen::ui

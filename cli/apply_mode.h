// korvalen-cli --apply: the student's own steps applied to the matrix, printed as a
// report with the operation lines (or as LaTeX), then the verdict.
#pragma once

#include "command/latex.h"
#include "command/reduction.h"

#include <cstddef>
#include <optional>
#include <string>

namespace korvalen::cli {

struct ApplyOptions {
    std::string decimalSeparator = ",";
    NumberBound numberBound = NumberBound::classic;
    bool latex = false;
    LatexBrackets brackets = LatexBrackets::bmatrix;
    std::optional<std::string> outputPath; // the report to this file, as the window saves it
    std::size_t memoryLimit = 0;           // the run's budget; 0: half of physical memory
};

// `steps` is the option's argument: the steps themselves, or "@FILE" to read them from
// FILE. Returns the exit status: 0 every operation applied, 1 a refused cell, 2 steps
// that cannot be read or an operation that is refused (stderr "operation N, column C:
// ...", nothing on standard output), a failed write, or the memory budget spent (the
// blocks so far, then the message).
int applyMode(const std::string& steps, const GridTexts& grid, const ApplyOptions& options);

} // namespace korvalen::cli

// A variant's full solution for the answer key: what korvalen-cli writes for the
// variant's matrix with --explain and the kind's mode (--solve for a system, --inverse,
// --det, the report alone for a matrix to reduce) under the variants' method and pivot
// rule, as text or as a LaTeX fragment.
#pragma once

#include "command/latex.h"
#include "command/variant_generator.h"

#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// The lines korvalen-cli writes to standard output, without line ends; with `latex`, its
// --latex fragment in those brackets. Throws std::runtime_error when the reduction does
// not finish (a spent memory budget).
std::vector<std::string> variantSolutionLines(const VariantParams& params, const GridTexts& grid,
                                              std::optional<LatexBrackets> latex = std::nullopt);

} // namespace korvalen

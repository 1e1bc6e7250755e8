// The course's method of a reduction: which passes run, and how each pivot is chosen.
//
// classic with the first pivot is the program's own two passes (the engine); every
// other choice is the elimination of command/method_reduction.h, which writes the same
// stream of printed blocks, so every formatter of the stream reads them unchanged.
#pragma once

#include "command/method_choice.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <variant>

namespace korvalen {

// The reduction by the chosen method: reduce() itself for classic with the first pivot.
std::variant<Refusal, RunEnd> reduceBy(const GridTexts& grid, const ReduceOptions& options,
                                       const MethodChoice& choice, StepSink& sink);

} // namespace korvalen

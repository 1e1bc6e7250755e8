/*
 * Picks between two implementations by the method and pivot rule together, and hands the arguments
 * and the result through unchanged.
 */
#include "command/method.h"

#include "command/method_reduction.h"

namespace korvalen {

std::variant<Refusal, RunEnd> reduceBy(const GridTexts& grid, const ReduceOptions& options,
                                       const MethodChoice& choice, StepSink& sink) {
    if (choice.isClassic())
        return reduce(grid, options, sink);
    return reduceByMethod(grid, options, choice, sink);
}

} // namespace korvalen

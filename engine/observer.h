// What a reduction tells the one who runs it, just before or as it happens: each step
// it begins and ends, each row operation, each pivot. Any of these may throw to end
// the run (a stop); the engine lets the exception through unchanged.
#pragma once

#include "arith/compl.h"
#include "engine/rasm.h"

#include <cstdint>

namespace korvalen {

class observer {
public:
    virtual ~observer() = default;
    // Step `index` begins (1 for the first: index 0 is the matrix as entered).
    virtual void stepBegins(std::int32_t index) = 0;
    // Step `index` is done; `changed` tells whether the matrix now differs from the
    // matrix before the step.
    virtual void stepEnds(std::int32_t index, bool changed) = 0;
    virtual void exchange(std::int32_t a, std::int32_t b) = 0;
    // Row dst += k * row src.
    virtual void addMultiple(std::int32_t src, std::int32_t dst, const compl &k) = 0;
    virtual void scale(std::int32_t row, const compl &k) = 0;
    virtual void pivot(rasm position) = 0;
};

} // namespace korvalen

// One reduction's run of the two passes over one matrix. The passes work on the
// matrix in place; the run counts the steps (each one a state of the matrix the report
// may print) and tells its observer where each step begins and ends, and whether it
// changed the matrix, so that no copy of the matrix is ever kept.
#pragma once

#include "engine/matrix.h"
#include "engine/observer.h"

#include <cstdint>

namespace korvalen {

class matstream {
public:
    explicit matstream(rasm size) : matrix_(size) {}

    matrix& current() { return matrix_; }
    const matrix& current() const { return matrix_; }
    // The steps so far: 0 before the first.
    std::int32_t count() const { return count_; }

    // Told of every step, row operation and pivot; not owned, may be null.
    void observe(observer* o);

    // The forward pass: one step per pivot (at least one), leaving row echelon form.
    void forwardPass();
    // The normalisation, then one step per back-elimination step, leaving the
    // reduced row echelon form.
    void backwardPass();

private:
    void beginStep();
    void endStep();

    matrix matrix_;
    std::int32_t count_ = 0;
    observer* observer_ = nullptr;
};

} // namespace korvalen

// The backward pass: scales every nonzero row so that its leading entry is 1, then
// clears the column above each pivot, from the right-most pivot leftwards, each step
// on a fresh copy. What it leaves last in the chain is the reduced row echelon form.

#include "engine/instantiate.h"
#include "engine/matstream.h"

namespace korvalen {

template <class Int> void basic_matstream<Int>::backwardPass() {
    matrix_type* m = appendCopy();
    m->normalizeRows();
    rasm position = m->lastNonzero();
    for (;;) {
        if (m->firstNonzero().col > position.col)
            return;
        if (position.row == 0)
            return; // also the all-zero matrix, whose lastNonzero is (0, 0)
        m = appendCopy();
        m->findPivotRow(position);
        if (m->observer)
            m->observer->pivot(position);
        m->eliminateAbove(position);
        --position.col;
    }
}

// The whole matrix, not only its nonzero extent; a zero row stays as it is.
template <class Int> void basic_matrix<Int>::normalizeRows() {
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t j = 0; j < cols; ++j) {
            if (isNonzero(r, j)) {
                if (observer)
                    observer->pivot(rasm{r, j});
                scaleRow(r, basic_one<Int> / cells[j][r]);
                break;
            }
        }
    }
}

// The first row, from firstNonzero().row down, whose leading entry lies in the
// position's column; when none does, the column moves left. It stops at column 0:
// on an all-zero matrix, or left of every nonzero value, no row can qualify, and
// the position is left at column 0 with no column left of it read.
template <class Int> void basic_matrix<Int>::findPivotRow(rasm& position) {
    for (;;) {
        const std::int32_t c = position.col;
        for (position.row = firstNonzero().row; position.row <= lastNonzero().row; ++position.row) {
            if (!isNonzero(position.row, c))
                continue;
            bool leading = true;
            for (std::int32_t j = c - 1; j >= 0 && leading; --j)
                leading = !isNonzero(position.row, j);
            if (leading)
                return;
        }
        if (c <= 0) {
            position.row = firstNonzero().row;
            return;
        }
        --position.col;
    }
}

// The pivot is 1 after normalizeRows, so each factor is the negated value above it.
template <class Int> void basic_matrix<Int>::eliminateAbove(rasm position) {
    const std::int32_t p = position.row;
    const std::int32_t q = position.col;
    for (std::int32_t i = p - 1; i >= 0; --i) {
        value factor = basic_zero<Int> - cells[q][i] / cells[q][p];
        addRowMultiple(p, i, factor);
    }
}

#define KORVALEN_BACKWARD(Int)                                                                     \
    template void basic_matstream<Int>::backwardPass();                                            \
    template void basic_matrix<Int>::normalizeRows();                                              \
    template void basic_matrix<Int>::findPivotRow(rasm&);                                          \
    template void basic_matrix<Int>::eliminateAbove(rasm);
KORVALEN_FOR_EACH_INT(KORVALEN_BACKWARD)

} // namespace korvalen

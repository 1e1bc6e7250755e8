// The forward pass: brings the last matrix of the chain to row echelon form, one
// step per pivot, each step on a fresh copy so that the chain keeps every
// intermediate matrix. Every loop test re-reads the extent of the matrix being
// changed, so bounds and exchange targets follow the row operations just made.

#include "engine/instantiate.h"
#include "engine/matstream.h"

namespace korvalen {

template <class Int> void basic_matstream<Int>::forwardPass() {
    rasm position{0, 0};
    matrix_type* m = at(count());
    for (;;) {
        if (m->lastNonzero().col < position.col)
            return;
        if (m->lastNonzero().row < position.row)
            return;
        m = appendCopy();
        m->sinkZeroRows();
        m->eliminateBelow(position);
        // findPivot may have moved col to the pivot's column: the next step starts
        // one column right of the last pivot.
        ++position.row;
        ++position.col;
    }
}

// Starts at firstNonzero().row, not row 0: a zero row above it is moved by a later
// step. Each zero row met changes places with the current last nonzero row.
template <class Int> void basic_matrix<Int>::sinkZeroRows() {
    for (std::int32_t i = firstNonzero().row; i <= lastNonzero().row; ++i) {
        bool zeroRow = true;
        for (std::int32_t c = 0; c <= lastNonzero().col && zeroRow; ++c)
            zeroRow = !isNonzero(i, c);
        if (zeroRow)
            swapRows(i, lastNonzero().row);
    }
}

template <class Int> void basic_matrix<Int>::eliminateBelow(rasm& position) {
    if (!isNonzero(position.row, position.col)) {
        findPivot(position);
        if (position.col > lastNonzero().col)
            return; // no pivot: nothing changes
    }
    const std::int32_t p = position.row;
    const std::int32_t q = position.col;
    if (observer)
        observer->pivot(position);
    for (std::int32_t i = p + 1; i <= lastNonzero().row; ++i) {
        value factor = basic_zero<Int> - cells[q][i] / cells[q][p];
        addRowMultiple(p, i, factor);
    }
}

// The first nonzero value at or below the position's row, in its column and then
// in the columns to the right; no choice of the largest or simplest pivot.
template <class Int> void basic_matrix<Int>::findPivot(rasm& position) {
    const std::int32_t p = position.row;
    while (position.col <= lastNonzero().col) {
        for (std::int32_t r = p; r <= lastNonzero().row; ++r) {
            if (isNonzero(r, position.col)) {
                swapRows(p, r);
                return;
            }
        }
        ++position.col;
    }
}

#define KORVALEN_FORWARD(Int)                                                                      \
    template void basic_matstream<Int>::forwardPass();                                             \
    template void basic_matrix<Int>::sinkZeroRows();                                               \
    template void basic_matrix<Int>::eliminateBelow(rasm&);                                        \
    template void basic_matrix<Int>::findPivot(rasm&);
KORVALEN_FOR_EACH_INT(KORVALEN_FORWARD)

} // namespace korvalen

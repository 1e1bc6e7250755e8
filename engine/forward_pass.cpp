// The forward pass: brings the matrix to row echelon form, one step per pivot. Every
// loop test reads the current extent, so bounds and exchange targets follow the row
// operations just made.

#include "engine/matstream.h"

#include <algorithm>
#include <vector>

namespace korvalen {

void matstream::forwardPass() {
    rasm position{0, 0};
    matrix& m = matrix_;
    m.beginFractionFree();
    for (;;) {
        if (m.lastNonzero().col < position.col || m.lastNonzero().row < position.row) {
            m.endFractionFree();
            return;
        }
        beginStep();
        m.sinkZeroRows();
        m.eliminateBelow(position);
        endStep();
        // findPivot may have moved col to the pivot's column: the next step starts
        // one column right of the last pivot.
        ++position.row;
        ++position.col;
    }
}

// Starts at firstNonzero().row, not row 0: a zero row above it is moved by a later
// step. Each zero row met changes places with the current last nonzero row.
void matrix::sinkZeroRows() {
    for (std::int32_t i = firstNonzeroRow(); i <= lastNonzero().row; ++i) {
        // Every column right of lastNonzero().col holds only zeros.
        if (!rowNonzero(i))
            swapRows(i, lastNonzero().row);
    }
}

void matrix::eliminateBelow(rasm& position) {
    if (!isNonzero(position.row, position.col)) {
        findPivot(position);
        if (position.col > lastNonzero().col)
            return; // no pivot: nothing changes
    }
    const std::int32_t p = position.row;
    const std::int32_t q = position.col;
    if (observer_)
        observer_->pivot(position);
    // Row by row, each while i <= lastNonzero().row: a row only changes when its turn
    // comes, and the bound only moves up when the last nonzero row turns zero, which
    // ends the loop. So the rows are those up to the bound at the start, and they are
    // independent of each other: they go in batches of a bounded number of rows, so
    // that a tall matrix never holds a factor for every row at once.
    const std::int32_t last = lastNonzero().row;
    constexpr std::int32_t rowsPerBatch = 16384;
    std::vector<RowUpdate> rowsBelow;
    for (std::int32_t first = p + 1; first <= last; first += rowsPerBatch) {
        const std::int32_t end = std::min(last + 1, first + rowsPerBatch);
        rowsBelow.clear();
        rowsBelow.reserve(static_cast<std::size_t>(end - first));
        for (std::int32_t i = first; i < end; ++i) {
            throwIfStopped(); // a factor of large numbers is a division and a gcd
            rowsBelow.push_back(RowUpdate{i, zero - at(i, q) / at(p, q)});
        }
        if (fractionFree_)
            eliminateFractionFree(p, q, rowsBelow);
        else
            addRowMultiples(p, rowsBelow);
    }
    if (fractionFree_)
        level_ = ints_[index(p, q)];
}

// The first nonzero value at or below the position's row, in its column and then
// in the columns to the right; no choice of the largest or simplest pivot.
void matrix::findPivot(rasm& position) {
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

} // namespace korvalen

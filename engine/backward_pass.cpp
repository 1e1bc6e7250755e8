// The backward pass: scales every nonzero row so that its leading entry is 1, then
// clears the column above each pivot, from the right-most pivot leftwards. What it
// leaves is the reduced row echelon form.

#include "engine/matstream.h"

namespace korvalen {

void matstream::backwardPass() {
    matrix& m = matrix_;
    beginStep();
    m.normalizeRows();
    endStep();
    rasm position = m.lastNonzero();
    for (;;) {
        if (m.firstNonzeroCol() > position.col)
            return;
        if (position.row == 0)
            return; // also the all-zero matrix, whose lastNonzero is (0, 0)
        beginStep();
        m.findPivotRow(position);
        if (observer_)
            observer_->pivot(position);
        m.eliminateAbove(position);
        endStep();
        --position.col;
    }
}

// The whole matrix, not only its nonzero extent; a zero row stays as it is.
void matrix::normalizeRows() {
    for (std::int32_t r = 0; r < rows_; ++r) {
        if (!rowNonzero(r))
            continue;
        const std::int32_t j = lead_[row(r)];
        if (observer_)
            observer_->pivot(rasm{r, j});
        scaleRow(r, one / at(r, j));
    }
}

// The first row, from firstNonzero().row down, whose leading entry lies in the
// position's column; when none does, the column moves left. It stops at column 0:
// on an all-zero matrix, or left of every nonzero value, no row can qualify, and
// the position is left at column 0 with no column left of it read.
void matrix::findPivotRow(rasm& position) {
    for (;;) {
        const std::int32_t c = position.col;
        for (position.row = firstNonzeroRow(); position.row <= lastNonzero().row; ++position.row) {
            // The leading entry is the first nonzero value from the left.
            if (lead_[row(position.row)] == c)
                return;
        }
        if (c <= 0) {
            position.row = firstNonzeroRow();
            return;
        }
        --position.col;
    }
}

// The pivot is 1 after normalizeRows, so each factor is the negated value above it.
void matrix::eliminateAbove(rasm position) {
    const std::int32_t p = position.row;
    const std::int32_t q = position.col;
    std::vector<RowUpdate> rowsAbove;
    for (std::int32_t i = p - 1; i >= 0; --i) {
        throwIfStopped();
        rowsAbove.push_back(RowUpdate{i, zero - at(i, q) / at(p, q)});
    }
    addRowMultiples(p, rowsAbove);
}

} // namespace korvalen

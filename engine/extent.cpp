// The nonzero extent of a matrix, kept up to date as values change, so that every
// loop test of the passes reads it at no cost and sees the current values.
//
// lastNonzero is (bottom-most nonzero row, right-most nonzero column), (0, 0) when
// every value is 0. firstNonzero is (the topmost nonzero row within the leftmost
// nonzero column, the leftmost nonzero column within the topmost nonzero row), and
// lastIndex() when every value is 0: for the rows (0, 1), (0, 0), (1, 0) it is
// (2, 1), although row 0 and column 0 both hold nonzero values.
//
// Each bound moves by a scan only when the row or column it names turns zero; the
// passes only shrink the extent, so the scans add up to one pass over the matrix.

#include "engine/matrix.h"

#include <algorithm>

namespace korvalen {

void matrix::initExtent() {
    lead_.assign(static_cast<std::size_t>(rows_), cols_);
    colCount_.assign(static_cast<std::size_t>(cols_), 0);
    topRow_ = rows_;
    bottomRow_ = -1;
    leftCol_ = cols_;
    rightCol_ = -1;
    firstRowCache_ = -1;
}

void matrix::cellBecameNonzero(std::int32_t c) {
    if (colCount_[static_cast<std::size_t>(c)]++ == 0) {
        rightCol_ = std::max(rightCol_, c);
        leftCol_ = std::min(leftCol_, c);
    }
    if (c == leftCol_)
        firstRowCache_ = -1;
}

void matrix::cellBecameZero(std::int32_t c) {
    if (c == leftCol_)
        firstRowCache_ = -1;
    if (--colCount_[static_cast<std::size_t>(c)] > 0)
        return;
    if (c == rightCol_)
        while (rightCol_ >= 0 && colCount_[static_cast<std::size_t>(rightCol_)] == 0)
            --rightCol_;
    if (c == leftCol_) {
        while (leftCol_ < cols_ && colCount_[static_cast<std::size_t>(leftCol_)] == 0)
            ++leftCol_;
        firstRowCache_ = -1;
    }
}

void matrix::rowValuesChanged(std::int32_t r) {
    std::int32_t& lead = lead_[row(r)];
    lead = 0;
    while (lead < cols_ && zeroAt(index(r, lead)))
        ++lead;
    positionChanged(r);
}

void matrix::positionChanged(std::int32_t r) {
    if (rowNonzero(r)) {
        topRow_ = std::min(topRow_, r);
        bottomRow_ = std::max(bottomRow_, r);
        return;
    }
    if (r == bottomRow_)
        while (bottomRow_ >= 0 && !rowNonzero(bottomRow_))
            --bottomRow_;
    if (r == topRow_)
        while (topRow_ < rows_ && !rowNonzero(topRow_))
            ++topRow_;
}

std::int32_t matrix::firstNonzeroRow() const {
    if (bottomRow_ < 0)
        return rows_ - 1;
    if (firstRowCache_ < 0) {
        // Nothing above the topmost nonzero row; the leftmost nonzero column has a
        // nonzero value at or below it.
        std::int32_t r = topRow_;
        while (zeroAt(index(r, leftCol_)))
            ++r;
        firstRowCache_ = r;
    }
    return firstRowCache_;
}

std::int32_t matrix::firstNonzeroCol() const {
    if (bottomRow_ < 0)
        return cols_ - 1;
    return lead_[row(topRow_)];
}

rasm matrix::firstNonzero() const {
    return rasm{firstNonzeroRow(), firstNonzeroCol()};
}

rasm matrix::lastNonzero() const {
    return rasm{std::max(bottomRow_, 0), std::max(rightCol_, 0)};
}

} // namespace korvalen

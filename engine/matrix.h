// One matrix of cell values with one text per cell, stored column by column like
// the grid is read: the value of cell (r, c) is cells[c][r].
//
// The operations test no index; the passes keep every index inside the matrix.
// Every store into a cell is the cell-value assignment, so cells stay in normal form.
#pragma once

#include "arith/compl.h"
#include "engine/rasm.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

template <class Int> class basic_matrix;

// Told of what a reduction does, just before it does it: each row operation, each
// pivot chosen and each snapshot appended. It may throw to end the run; the engine
// lets the failure through unchanged.
template <class Int> class basic_observer {
public:
    using value = basic_compl<Int>;
    virtual ~basic_observer() = default;
    virtual void snapshot(std::int32_t index) = 0;
    virtual void exchange(std::int32_t a, std::int32_t b) = 0;
    virtual void addMultiple(std::int32_t src, std::int32_t dst, const value& k) = 0;
    virtual void scale(std::int32_t row, const value& k) = 0;
    virtual void pivot(rasm position) = 0;
};

template <class Int> class basic_matrix {
public:
    using value = basic_compl<Int>;

    std::int32_t rows = 0;
    std::int32_t cols = 0;
    basic_matrix* next = nullptr;                // the following snapshot of the chain; not owned
    std::vector<std::vector<value>> cells;       // cells[c][r]
    std::vector<std::vector<std::string>> texts; // texts[c][r]
    basic_observer<Int>* observer = nullptr;     // not owned; may be null

    // Every cell holds 0 (the default value) and an empty text.
    explicit basic_matrix(rasm size);

    // (rows - 1, cols - 1): the inclusive bounds of every whole-matrix loop.
    rasm lastIndex() const { return rasm{rows - 1, cols - 1}; }

    const value& at(std::int32_t r, std::int32_t c) const { return cells[c][r]; }
    // Not equal to zero. Scans ask this of every cell at every loop test, so it
    // does not reduce (see basic_compl::isZero).
    bool isNonzero(std::int32_t r, std::int32_t c) const { return !cells[c][r].isZero(); }

    void setText(rasm pos, std::string_view text);
    // Every text becomes the cell's value, column by column; the first failure
    // stops the loop, cells before it keep their new values.
    void parseAll(std::string_view decimalSeparator);
    // Every text becomes the display text of the cell's value.
    void toTexts();
    // Values and size of the source; texts stay as they were.
    void copyFrom(const basic_matrix& source);
    bool equals(const basic_matrix& other) const;

    void swapRows(std::int32_t a, std::int32_t b);
    // Row dst becomes row src times k plus row dst, column by column.
    void addRowMultiple(std::int32_t src, std::int32_t dst, value k);
    void scaleRow(std::int32_t row, value k);

    // The extent scans: see extent.cpp.
    rasm firstNonzero() const;
    rasm lastNonzero() const;

    // The steps of the forward pass: see forward_pass.cpp.
    void sinkZeroRows();
    void eliminateBelow(rasm& position);
    void findPivot(rasm& position);

    // The steps of the backward pass: see backward_pass.cpp.
    void normalizeRows();
    void findPivotRow(rasm& position);
    void eliminateAbove(rasm position);
};

using matrix = basic_matrix<std::int32_t>;

extern template class basic_matrix<std::int32_t>;
extern template class basic_matrix<mpz_class>;

} // namespace korvalen

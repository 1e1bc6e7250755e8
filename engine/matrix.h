// One matrix of cell values with one display text per cell.
//
// Rows are stored each in one piece and reached through a table of positions, so an
// exchange of two rows moves two indices and no value. The matrix keeps its nonzero
// extent up to date as values change (see extent.cpp), so the passes' loop tests
// cost nothing, and it knows whether a step of the passes changed it, so no copy is
// needed to compare. The operations test no index; the passes keep every index
// inside the matrix.
#pragma once

#include "arith/compl.h"
#include "engine/observer.h"
#include "engine/rasm.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvalen {

class matrix {
public:
    // Every cell holds 0.
    explicit matrix(rasm size);

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    // (rows - 1, cols - 1): the inclusive bounds of every whole-matrix loop.
    rasm lastIndex() const { return rasm{rows_ - 1, cols_ - 1}; }

    const compl &at(std::int32_t r, std::int32_t c) const { return valueAt(index(r, c)); }
    bool isNonzero(std::int32_t r, std::int32_t c) const { return !zeroAt(index(r, c)); }
    // Stores a value, as the grid is read.
    void set(std::int32_t r, std::int32_t c, compl value);
    // The display text of the cell's value, made once per value the cell holds.
    const std::string& text(std::int32_t r, std::int32_t c) const;
    // Makes the texts of rows 0 ... rows - 1 and columns 0 ... cols - 1 that are not
    // made yet, the rows shared among a few threads.
    void makeTexts(std::int32_t rows, std::int32_t cols) const;
    // At least the bytes makeTexts(rows, cols) would allocate for texts not made yet
    // (each side's decimal digits, its sign and the bar), so that a memory budget can be
    // held before they are made.
    std::size_t textBytesToMake(std::int32_t rows, std::int32_t cols) const;
    // Lends a made text out without copying it; it must be handed back before the
    // matrix is used again.
    std::string lendText(std::int32_t r, std::int32_t c) const;
    void returnText(std::int32_t r, std::int32_t c, std::string&& text) const;
    // Lends every text out at once, row by row in the rows' present order, by exchanging
    // the matrix's texts with other; they must all be made, and a second call must hand
    // them back before the matrix is used again.
    void swapTexts(std::vector<std::string>& other) const;
    // Value by value, the sign's place included.
    bool equals(const matrix& other) const;
    // The exact values of rows 0 ... rows - 1 and columns 0 ... cols - 1, row by row,
    // moved out: a finished run hands its last values on without a copy of them. The
    // matrix is not read again after.
    std::vector<mpq_class> releaseValues(std::int32_t rows, std::int32_t cols);

    // Told of every row operation and pivot; not owned, may be null.
    void observe(observer* o) { observer_ = o; }
    // A flag another thread sets to end the run: the long loops (a row's cells, the
    // factors of a step, a block's texts) look at it every few cells and throw
    // Interrupted (engine/interrupted.h). Not owned, may be null.
    void stopWhen(const std::atomic<bool>* flag) { stop_ = flag; }
    // How many cells a loop handles between two looks at the flag: a relaxed load costs
    // far less than one cell's arithmetic, and even cells of thousands of digits each
    // leave the flag unread for a millisecond or two at most.
    static constexpr std::int32_t cellsPerStopCheck = 16;
    observer* watcher() const { return observer_; }

    void swapRows(std::int32_t a, std::int32_t b);
    // Row dst becomes row src times k plus row dst, column by column.
    void addRowMultiple(std::int32_t src, std::int32_t dst, const compl &k);

    // Several rows each plus a multiple of one row src that is none of them: the same
    // as addRowMultiple for each in turn (the observer is told of each in that order),
    // with the arithmetic of the rows shared among a few threads when there is
    // enough of it.
    struct RowUpdate {
        std::int32_t dst;
        compl k;
    };
    void addRowMultiples(std::int32_t src, const std::vector<RowUpdate>& updates);
    // The number of cell updates from which a batch is shared among threads (of rows
    // of at least minSharedRow cells; 0 shares every batch, for tests).
    void shareFrom(std::size_t cellUpdates) { shareFrom_ = cellUpdates; }
    static constexpr std::int32_t minSharedRow = 16;
    void scaleRow(std::int32_t row, const compl &k);

    // The extent: see extent.cpp.
    rasm firstNonzero() const;
    rasm lastNonzero() const;
    std::int32_t firstNonzeroRow() const;
    std::int32_t firstNonzeroCol() const;

    // A step of the passes: whether the matrix differs from what it was when the step
    // began. A value the passes change in a step is never changed back in that step,
    // so only exchanges need a look at the rows.
    void beginStep();
    bool changedSinceStepBegan() const;

    // The forward pass's integer rows: see fraction_free.cpp. Between the two calls
    // every value reads as before; the row operations of the passes are fraction-free.
    void beginFractionFree();
    void endFractionFree();

    // The steps of the forward pass: see forward_pass.cpp.
    void sinkZeroRows();
    void eliminateBelow(rasm& position);
    void findPivot(rasm& position);

    // The steps of the backward pass: see backward_pass.cpp.
    void normalizeRows();
    void findPivotRow(rasm& position);
    void eliminateAbove(rasm position);

private:
    void throwIfStopped() const;
    // The texts' strings are made with the first text, not with the matrix: while the
    // grid is read its own texts are still held, and a tall matrix's strings are as
    // large again.
    void allocateTexts() const;
    std::size_t index(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(rowAt_[static_cast<std::size_t>(r)]) * cols_ +
               static_cast<std::size_t>(c);
    }
    // Where a cell's text is kept: the texts go by the rows' present order, so that the
    // texts of a block are the matrix's texts as they lie.
    std::size_t place(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(c);
    }
    bool rowNonzero(std::int32_t r) const { return lead_[row(r)] < cols_; }
    const compl &valueAt(std::size_t i) const {
        if (fractionFree_ && valueStale_[i])
            makeValue(i);
        return cells_[i];
    }
    // Whether the value at a storage index is 0, without making a value.
    bool zeroAt(std::size_t i) const {
        return fractionFree_ ? sgn(ints_[i]) == 0 : cells_[i].isZero();
    }

    // Fraction-free rows, in fraction_free.cpp.
    void makeValue(std::size_t i) const;
    // Calls each(r) for rows 0 ... rows - 1 (of cols cells), the rows shared among a
    // few threads when the work, counted in cell updates, pays for it.
    void forRows(std::int32_t rows, std::int32_t cols, std::size_t work,
                 const std::function<void(std::int32_t)>& each) const;
    // The values of row r's first cols columns that are not made yet.
    void makeRowValues(std::int32_t r, std::int32_t cols) const;
    void makeValues(std::int32_t rows, std::int32_t cols) const;
    void eliminateFractionFree(std::int32_t p, std::int32_t q,
                               const std::vector<RowUpdate>& updates);
    std::size_t row(std::int32_t r) const {
        return static_cast<std::size_t>(rowAt_[static_cast<std::size_t>(r)]);
    }

    // Extent bookkeeping, in extent.cpp.
    void initExtent();
    void cellBecameNonzero(std::int32_t c);
    void cellBecameZero(std::int32_t c);
    // The cells of one row that a shared batch turned zero (-(column + 1)) or nonzero
    // (column + 1), the first of them apart so that most rows need no vector; 0 is none.
    void countFlips(std::int32_t first, const std::vector<std::int32_t>* more);
    void rowValuesChanged(std::int32_t r);
    void positionChanged(std::int32_t r);

    std::int32_t rows_;
    std::int32_t cols_;
    mutable std::vector<compl > cells_;      // stored row by row, each row in one piece
    std::vector<std::int32_t> rowAt_;        // the stored row at each position
    mutable std::vector<std::string> texts_; // by place(), not by index()
    mutable std::vector<char> textStale_;    // by place()

    // The extent, kept up to date by every change (see extent.cpp).
    std::vector<std::int32_t> lead_;          // per stored row: its first nonzero column, or cols_
    std::vector<std::int32_t> colCount_;      // per column: how many of its values are nonzero
    std::int32_t topRow_ = 0;                 // the topmost nonzero row, or rows_
    std::int32_t bottomRow_ = -1;             // the bottom-most nonzero row, or -1
    std::int32_t leftCol_ = 0;                // the leftmost nonzero column, or cols_
    std::int32_t rightCol_ = -1;              // the right-most nonzero column, or -1
    mutable std::int32_t firstRowCache_ = -1; // firstNonzeroRow(), -1 when not known

    // The step under way.
    bool valuesChanged_ = false;
    bool exchanged_ = false;
    std::vector<std::int32_t> rowAtStepBegan_;

    // While fraction-free (see fraction_free.cpp): each stored row s is the integers
    // ints_[s * cols_ ...] over the denominator rowDen_[s], its entered denominators'
    // multiple rowScale_[s] times the pivot integer of the step that last changed it;
    // level_ is the last step's. A cell's value (cells_) is made from them when it is
    // read, or by the row operation that changed it (valueStale_ until then).
    bool fractionFree_ = false;
    std::vector<mpz_class> ints_;
    std::vector<mpz_class> rowScale_;
    std::vector<mpz_class> rowDen_;
    mpz_class level_;
    mutable std::vector<char> valueStale_;

    observer* observer_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    mpq_class scratch_;
    std::size_t shareFrom_ = 4096;
};

} // namespace korvalen

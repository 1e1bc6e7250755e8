// What one reduction hands its caller: a refusal, or a stream of printed blocks that
// know the row operations and pivots behind them. The report, the operations, the
// solution, LaTeX and the step view are all formatters of this one stream.
#pragma once

#include "arith/compl.h"

#include <gmpxx.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace korvalen {

// One elementary row operation. Rows are counted from 0 here; formatters that show
// them to people count from 1.
struct RowOp {
    enum class Kind {
        exchange,    // rows `row` and `other` change places
        addMultiple, // row `row` += factor * row `other`
        scale,       // row `row` *= factor (`other` == `row`)
    };
    Kind kind = Kind::exchange;
    std::int32_t row = 0;
    std::int32_t other = 0;
    // The exact factor (1 for an exchange).
    mpq_class factor = 1;
    // The factor as the report writes values: "-3/2", or "3/-2" where a typed negative
    // denominator carried its sign there. Empty for an exchange.
    std::string factorText;

    friend bool operator==(const RowOp&, const RowOp&) = default;
};

// A pivot position, 0-based.
struct Pivot {
    std::int32_t row = 0;
    std::int32_t col = 0;
    friend bool operator==(const Pivot&, const Pivot&) = default;
};

// The exact values behind a block's texts, the sign's place included, as the block's
// producer holds them: a sink that keeps values takes them from here, never from the
// texts.
class BlockValues {
public:
    virtual ~BlockValues() = default;
    virtual compl value(std::int32_t r, std::int32_t c) const = 0;
};

// One printed block of the report: a snapshot that differs from the one printed
// before it, inside the report's extent.
struct Step {
    std::int32_t rows = 0; // the report extent: rows and columns printed
    std::int32_t cols = 0;
    // Display texts row by row: cell(r, c) is cells[r * cols + c].
    std::vector<std::string> cells;
    // The operations that lead from the block printed before to this one, in the order
    // they were applied; empty for the first block (the matrix as entered). Operations
    // with factor 1, addends with factor 0 and exchanges of a row with itself are left
    // out.
    std::vector<RowOp> ops;
    // The pivots of the elimination steps this block stands for (several steps can
    // lead to one printed block; the normalisation scales every pivot row at once).
    std::vector<Pivot> pivots;
    // The block's values, lent by its producer: not owned, and valid only during the
    // StepSink::step call that hands the block over: a sink that keeps a copy of the
    // block must not read them after it. Null in a block made by hand.
    const BlockValues* values = nullptr;

    // Blocks are equal by what they print and stand for; the lent values are no part
    // of that.
    friend bool operator==(const Step& a, const Step& b) {
        return a.rows == b.rows && a.cols == b.cols && a.cells == b.cells && a.ops == b.ops &&
               a.pivots == b.pivots;
    }

    const std::string& cell(std::int32_t r, std::int32_t c) const {
        return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c)];
    }
};

// Receives the blocks as the passes produce them.
class StepSink {
public:
    virtual ~StepSink() = default;
    // May throw Interrupted (engine/interrupted.h) once the run's stop is raised: a
    // block of large numbers takes a while to write out, and the run then ends as a
    // stop between row operations would.
    virtual void step(const Step& step) = 0;
    // Whether the blocks must carry their row operations (Step::ops); a sink that
    // never reads them says no, and a tall matrix's run keeps no list of a factor and
    // its text per row. The pivots come either way.
    virtual bool wantsOperations() const { return true; }
};

// Shared with a worker thread: the caller raises `stop` to cancel; the passes read it
// between row operations (and every few cells inside the long ones) and raise it
// themselves when the memory budget is spent.
// `done` counts elimination steps finished, `total` the steps that can at most come
// (two per pivot).
struct RunControl {
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
};

} // namespace korvalen

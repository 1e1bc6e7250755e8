#include "command/reduction.h"

#include "arith/celltext.h"
#include "arith/exceptions.h"
#include "command/memory_budget.h"
#include "command/messages.h"
#include "engine/interrupted.h"
#include "engine/matstream.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalen {

namespace {

// Thrown between row operations once the run must end.
struct Stopped {};

// Turns what the passes do into printed blocks, as they happen: a step that leaves
// the matrix as it found it is not printed, and its operations and pivots go with
// the next block that is.
class BlockWriter : public observer {
public:
    BlockWriter(const matrix& m, rasm extent, StepSink& sink, RunControl& control,
                const MemoryBudget& budget)
        : matrix_(m), extent_(extent), sink_(sink), control_(control), budget_(budget),
          keepOperations_(sink.wantsOperations()) {}

    // The matrix as entered: its texts are no larger than the input, which is read whole.
    void firstBlock() { emit(false); }

    void stepBegins(std::int32_t) override { checkStop(); }
    void stepEnds(std::int32_t index, bool changed) override {
        control_.done.store(index, std::memory_order_relaxed);
        if (changed)
            emit(true);
    }
    void exchange(std::int32_t a, std::int32_t b) override {
        checkStop();
        if (keepOperations_ && a != b)
            pending_.ops.push_back(RowOp{RowOp::Kind::exchange, a, b, 1, {}});
    }
    void addMultiple(std::int32_t src, std::int32_t dst, const compl &k) override {
        checkStop();
        if (keepOperations_ && !k.isZero())
            pending_.ops.push_back(
                RowOp{RowOp::Kind::addMultiple, dst, src, k.value(), formatValue(k)});
    }
    void scale(std::int32_t row, const compl &k) override {
        checkStop();
        if (keepOperations_ && !(k == one))
            pending_.ops.push_back(RowOp{RowOp::Kind::scale, row, row, k.value(), formatValue(k)});
    }
    void pivot(rasm position) override {
        pending_.pivots.push_back(Pivot{position.row, position.col});
        ++pivots_;
    }

    std::int64_t pivotsSoFar() const { return pivots_; }

private:
    void checkStop() {
        if (budget_.spent()) {
            control_.stop.store(true);
            throw Stopped{};
        }
        if (control_.stop.load(std::memory_order_relaxed))
            throw Stopped{};
    }

    // The block of the matrix as it stands, inside the report extent. Each cell's
    // text is made once per value (the matrix keeps it).
    void emit(bool budgeted) {
        pending_.rows = extent_.row;
        pending_.cols = extent_.col;
        pending_.cells.clear();
        // The block's new texts, and the copy a sink may keep of them (the last block for
        // the solution or the inverse), must fit in the budget before they are made: a
        // block of large numbers has texts of megabytes, made at once.
        const std::size_t newTexts =
            budgeted ? matrix_.textBytesToMake(extent_.row, extent_.col) : 0;
        if (budgeted && budget_.wouldSpend(2 * newTexts)) {
            control_.stop.store(true);
            throw Stopped{};
        }
        matrix_.makeTexts(extent_.row, extent_.col);
        // The texts are lent to the block and come back after it, so that they are
        // made once and never copied here: all at once when the block is the whole
        // matrix, else one by one.
        const bool whole = extent_.row == matrix_.rows() && extent_.col == matrix_.cols();
        if (whole) {
            matrix_.swapTexts(pending_.cells);
        } else {
            pending_.cells.reserve(static_cast<std::size_t>(extent_.row) *
                                   static_cast<std::size_t>(extent_.col));
            for (std::int32_t r = 0; r < extent_.row; ++r)
                for (std::int32_t c = 0; c < extent_.col; ++c)
                    pending_.cells.push_back(matrix_.lendText(r, c));
        }
        struct Return {
            BlockWriter& w;
            bool whole;
            ~Return() {
                if (whole) {
                    w.matrix_.swapTexts(w.pending_.cells);
                    return;
                }
                std::size_t i = 0;
                for (std::int32_t r = 0; r < w.extent_.row; ++r)
                    for (std::int32_t c = 0; c < w.extent_.col; ++c)
                        w.matrix_.returnText(r, c, std::move(w.pending_.cells[i++]));
            }
        };
        {
            Return back{*this, whole};
            // The values the texts were made from (a fraction-free cell's value is made
            // with its text, so reading it here makes nothing new).
            struct Values final : BlockValues {
                const matrix& m;
                explicit Values(const matrix& m) : m(m) {}
                compl value(std::int32_t r, std::int32_t c) const override { return m.at(r, c); }
            } values{matrix_};
            pending_.values = &values;
            sink_.step(pending_);
            pending_.values = nullptr;
        }
        pending_ = Step{};
        // A block's texts and what the sink keeps of it are memory GMP does not count.
        if (budget_.spentNow()) {
            control_.stop.store(true);
            throw Stopped{};
        }
    }

    const matrix& matrix_;
    const rasm extent_; // rows and columns printed
    StepSink& sink_;
    RunControl& control_;
    const MemoryBudget& budget_;
    const bool keepOperations_;
    Step pending_;
    std::int64_t pivots_ = 0;
};

// The values of the block the report prints.
ExactBlock valuesOf(const matrix& m, rasm printed) {
    ExactBlock block(printed);
    for (std::int32_t r = 0; r < printed.row; ++r)
        for (std::int32_t c = 0; c < printed.col; ++c)
            block.set(r, c, m.at(r, c).value());
    return block;
}

} // namespace

namespace {

// `spent`, when not null, is the grid itself, whose texts go once they are read.
std::variant<Refusal, RunEnd> run(const GridTexts& grid, GridTexts* spent,
                                  const ReduceOptions& options, StepSink& sink) {
    if (grid.size.row < 1 || grid.size.col < 1 ||
        grid.texts.size() != static_cast<std::size_t>(grid.size.row) * grid.size.col)
        throw Exception("The grid must have at least one row and one column");
    if (!constantsReady())
        throw Exception("The constants zero and one have not been set");

    RunControl ownControl;
    RunControl& control = options.control ? *options.control : ownControl;
    std::optional<MemoryBudget> ownBudget;
    const MemoryBudget& budget =
        options.budget ? *options.budget : ownBudget.emplace(options.memoryLimit);

    // Every cell is read before anything is printed, column by column, so the refusal
    // is that of the first bad cell in that order.
    matstream run(grid.size);
    matrix& m = run.current();
    for (std::int32_t c = 0; c < grid.size.col; ++c)
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            const std::string& text = grid.text(r, c);
            try {
                m.set(r, c, parseCellText(text, options.decimalSeparator, options.numberBound));
            } catch (const Exception& failure) {
                return Refusal{messages::forFailure(failure), r, c, text};
            }
        }
    if (spent)
        std::vector<std::string>().swap(spent->texts);

    // Measured once, on the matrix as entered: no step puts a nonzero value outside it.
    const rasm extent = m.lastNonzero();
    const rasm printed{extent.row + 1, extent.col + 1};
    ExactBlock entered;
    if (options.enteredValues)
        entered = valuesOf(m, {printed.row, options.enteredColumns > 0
                                                ? std::min(printed.col, options.enteredColumns)
                                                : printed.col});
    BlockWriter writer(m, printed, sink, control, budget);
    // At most one forward step per pivot (one when there is none), the normalisation
    // and one back step per pivot.
    const std::int64_t rankBound = std::min(printed.row, printed.col);
    control.done.store(0);
    control.total.store(2 * rankBound + 1);
    run.observe(&writer);
    try {
        writer.firstBlock();
        // The matrix as entered is printed whatever comes; from here a stop ends the run
        // inside any long operation too.
        m.stopWhen(&control.stop);
        run.forwardPass();
        const std::int64_t rank = writer.pivotsSoFar();
        control.total.store(run.count() + 1 + (rank >= 2 ? rank : 0));
        run.backwardPass();
    } catch (const Stopped&) {
        run.observe(nullptr);
        return budget.spent() ? RunEnd::outOfMemory : RunEnd::cancelled;
    } catch (const Interrupted&) {
        // Inside a row operation or a block's texts: the matrix is half changed, and
        // nothing of it is read again.
        run.observe(nullptr);
        return budget.spent() ? RunEnd::outOfMemory : RunEnd::cancelled;
    }
    run.observe(nullptr);
    if (options.lastTexts) {
        // The last block's texts are the matrix's as they stand, made for that block.
        m.makeTexts(printed.row, printed.col);
        options.lastTexts->clear();
        if (printed.row == m.rows() && printed.col == m.cols()) {
            m.swapTexts(*options.lastTexts);
        } else {
            options.lastTexts->reserve(static_cast<std::size_t>(printed.row) *
                                       static_cast<std::size_t>(printed.col));
            for (std::int32_t r = 0; r < printed.row; ++r)
                for (std::int32_t c = 0; c < printed.col; ++c)
                    options.lastTexts->push_back(m.lendText(r, c));
        }
    }
    if (options.lastValues)
        // The matrix is not read again: its values are handed on, not copied.
        *options.lastValues =
            ExactBlock(printed, m.releaseValues(printed.row, printed.col), ExactBlock::Canonical{});
    if (options.enteredValues)
        *options.enteredValues = std::move(entered);
    control.done.store(run.count());
    control.total.store(run.count());
    return RunEnd::finished;
}

} // namespace

std::variant<Refusal, RunEnd> reduce(const GridTexts& grid, const ReduceOptions& options,
                                     StepSink& sink) {
    return run(grid, nullptr, options, sink);
}

std::variant<Refusal, RunEnd> reduce(GridTexts&& grid, const ReduceOptions& options,
                                     StepSink& sink) {
    return run(grid, &grid, options, sink);
}

} // namespace korvalen

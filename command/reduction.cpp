#include "command/reduction.h"

#include "arith/celltext.h"
#include "command/messages.h"
#include "engine/matstream.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace korvalen {

namespace {

// Thrown between row operations once the stop flag is up; it ends the passes.
struct Stopped {};

mpz_class toMpz(std::int32_t v) {
    return mpz_class(static_cast<long>(v));
}
const mpz_class& toMpz(const mpz_class& v) {
    return v;
}

template <class Int> mpq_class exactValue(const basic_compl<Int>& normal) {
    const auto part = normal.re();
    mpq_class q(toMpz(part.chisl), toMpz(part.znam));
    q.canonicalize();
    return q;
}

// What each snapshot of the chain was made by: its row operations and pivots.
struct SnapshotLog {
    std::vector<RowOp> ops;
    std::vector<Pivot> pivots;
};

template <class Int> class Recorder : public basic_observer<Int> {
public:
    using value = basic_compl<Int>;

    explicit Recorder(RunControl* control) : control_(control) {}

    std::vector<SnapshotLog> logs = std::vector<SnapshotLog>(1);

    void snapshot(std::int32_t index) override {
        logs.resize(static_cast<std::size_t>(index) + 1);
        if (control_)
            control_->done.store(index - 1);
        checkStop();
    }
    void exchange(std::int32_t a, std::int32_t b) override {
        checkStop();
        if (a != b)
            logs.back().ops.push_back(RowOp{RowOp::Kind::exchange, a, b, 1, {}});
    }
    void addMultiple(std::int32_t src, std::int32_t dst, const value& k) override {
        checkStop();
        value factor;
        factor = k; // normal form
        if (factor.isZero())
            return;
        logs.back().ops.push_back(
            RowOp{RowOp::Kind::addMultiple, dst, src, exactValue(factor), formatValue(factor)});
    }
    void scale(std::int32_t row, const value& k) override {
        checkStop();
        value factor;
        factor = k;
        if (factor == basic_one<Int>)
            return;
        logs.back().ops.push_back(
            RowOp{RowOp::Kind::scale, row, row, exactValue(factor), formatValue(factor)});
    }
    void pivot(rasm position) override {
        logs.back().pivots.push_back(Pivot{position.row, position.col});
    }

private:
    void checkStop() const {
        if (control_ && control_->stop.load(std::memory_order_relaxed))
            throw Stopped{};
    }
    RunControl* control_;
};

// Copies every non-empty grid text into the matrix; an empty cell keeps the empty
// text, which reads as 0. A cell of blanks is not empty and goes to the parser.
template <class Int> void readGrid(basic_matrix<Int>& m, const GridTexts& grid) {
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            if (!grid.text(r, c).empty())
                m.setText(rasm{r, c}, grid.text(r, c));
}

// The first cell, column by column, that the exact parser refuses.
std::optional<Refusal> firstRefusal(const GridTexts& grid, std::string_view separator) {
    for (std::int32_t c = 0; c < grid.size.col; ++c)
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            try {
                basic_compl<mpz_class> v;
                v = parseCellText<mpz_class>(grid.text(r, c), separator);
            } catch (const Exception& failure) {
                return Refusal{messages::forFailure(failure), r, c, grid.text(r, c)};
            }
        }
    return std::nullopt;
}

// One whole run on the integer type Int. EIntOverflow (only on 32 bits) leaves to
// the caller before anything reaches the sink.
template <class Int>
RunEnd run(const GridTexts& grid, const ReduceOptions& options, StepSink& sink) {
    basic_matstream<Int> chain(grid.size);
    readGrid(*chain.first(), grid);
    chain.first()->parseAll(options.decimalSeparator);

    Recorder<Int> recorder(options.control);
    if (options.control) {
        options.control->done.store(0);
        options.control->total.store(2 * std::min(grid.size.row, grid.size.col) + 1);
    }
    chain.observe(&recorder);
    RunEnd end = RunEnd::finished;
    try {
        chain.forwardPass();
        chain.backwardPass();
    } catch (const Stopped&) {
        end = RunEnd::cancelled;
    }
    chain.observe(nullptr);
    // A stopped run's last snapshot is unfinished.
    const std::int32_t complete = end == RunEnd::finished ? chain.count() : chain.count() - 1;
    if (options.control && end == RunEnd::finished) {
        options.control->done.store(chain.count());
        options.control->total.store(chain.count());
    }

    // Measured once, on the matrix as entered: no step puts a nonzero value outside it.
    const rasm extent = chain.at(0)->lastNonzero();
    std::vector<RowOp> ops;
    std::vector<Pivot> pivots;
    for (std::int32_t i = 0; i <= complete; ++i) {
        const SnapshotLog& log = recorder.logs[static_cast<std::size_t>(i)];
        ops.insert(ops.end(), log.ops.begin(), log.ops.end());
        pivots.insert(pivots.end(), log.pivots.begin(), log.pivots.end());
        if (i > 0 && chain.at(i)->equals(*chain.at(i - 1)))
            continue; // a run of equal snapshots is printed once
        basic_matrix<Int>& m = *chain.at(i);
        m.toTexts();
        Step step;
        step.rows = extent.row + 1;
        step.cols = extent.col + 1;
        step.cells.reserve(static_cast<std::size_t>(step.rows) * step.cols);
        for (std::int32_t r = 0; r < step.rows; ++r)
            for (std::int32_t c = 0; c < step.cols; ++c)
                step.cells.push_back(std::move(m.texts[c][r]));
        step.ops = std::move(ops);
        step.pivots = std::move(pivots);
        ops.clear();
        pivots.clear();
        sink.step(step);
    }
    return end;
}

} // namespace

std::variant<Refusal, RunEnd> reduce(const GridTexts& grid, const ReduceOptions& options,
                                     StepSink& sink) {
    if (grid.size.row < 1 || grid.size.col < 1 ||
        grid.texts.size() != static_cast<std::size_t>(grid.size.row) * grid.size.col)
        throw Exception("The grid must have at least one row and one column");
    if (!constantsReady<std::int32_t>() || !constantsReady<mpz_class>())
        throw Exception("The constants zero and one have not been set");

    if (auto refused = firstRefusal(grid, options.decimalSeparator))
        return *refused;
    try {
        return run<std::int32_t>(grid, options, sink);
    } catch (const EIntOverflow&) {
        // The 32-bit run would have lost digits: throw it away and do it exactly.
        return run<mpz_class>(grid, options, sink);
    }
}

} // namespace korvalen

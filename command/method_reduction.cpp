#include "command/method_reduction.h"

#include "arith/celltext.h"
#include "arith/exceptions.h"
#include "command/exact_block.h"
#include "command/memory_budget.h"
#include "command/messages.h"
#include "engine/interrupted.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gmpxx.h>
#include <optional>
#include <utility>

namespace korvalen {

namespace {

// Thrown between row operations once the run must end.
struct Stopped {};

using Row = std::vector<compl >;

// The matrix of one run, inside the printed extent (every value outside it is zero and
// no step puts one there), and the block being gathered: the operations and pivots of
// the steps since the block printed last. A step that leaves the matrix as it found it
// prints nothing, and what it did goes with the next block that is printed.
class Elimination {
public:
    Elimination(std::vector<Row> rows, StepSink& sink, RunControl& control,
                const MemoryBudget& budget)
        : m_(std::move(rows)), rows_(static_cast<std::int32_t>(m_.size())),
          cols_(static_cast<std::int32_t>(m_.front().size())), sink_(sink), control_(control),
          budget_(budget) {
        lead_.resize(m_.size());
        tail_.resize(m_.size());
        ids_.resize(m_.size());
        for (std::int32_t r = 0; r < rows_; ++r) {
            ids_[r] = r;
            refresh(r);
        }
    }

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    std::int32_t steps() const { return count_; }
    const compl &at(std::int32_t r, std::int32_t c) const { return m_[r][c]; }
    bool nonzero(std::int32_t r, std::int32_t c) const { return !m_[r][c].isZero(); }
    bool zeroRow(std::int32_t r) const { return lead_[r] == cols_; }
    // The first nonzero column of a row, cols() for a zero row.
    std::int32_t lead(std::int32_t r) const { return lead_[r]; }

    // (the bottom-most nonzero row, the right-most nonzero column), (0, 0) when every
    // value is 0: the bounds the passes' loops read.
    rasm lastNonzero() const {
        std::int32_t bottom = -1, right = -1;
        for (std::int32_t r = 0; r < rows_; ++r)
            if (!zeroRow(r)) {
                bottom = r;
                right = std::max(right, tail_[r]);
            }
        return rasm{std::max(bottom, 0), std::max(right, 0)};
    }
    // The topmost nonzero row within the leftmost nonzero column (the last row when
    // every value is 0), as the forward pass starts its look for zero rows there.
    std::int32_t firstNonzeroRow() const {
        std::int32_t top = -1, left = cols_;
        for (std::int32_t r = 0; r < rows_; ++r)
            if (!zeroRow(r)) {
                if (top < 0)
                    top = r;
                left = std::min(left, lead_[r]);
            }
        if (top < 0)
            return rows_ - 1;
        std::int32_t r = top;
        while (m_[r][left].isZero())
            ++r;
        return r;
    }
    // The leading column of the topmost nonzero row (the last column when all is 0).
    std::int32_t firstNonzeroCol() const {
        for (std::int32_t r = 0; r < rows_; ++r)
            if (!zeroRow(r))
                return lead_[r];
        return cols_ - 1;
    }

    void exchange(std::int32_t a, std::int32_t b) {
        checkStop();
        if (a == b)
            return;
        pending_.ops.push_back(RowOp{RowOp::Kind::exchange, a, b, 1, {}});
        std::swap(m_[a], m_[b]);
        std::swap(lead_[a], lead_[b]);
        std::swap(tail_[a], tail_[b]);
        std::swap(ids_[a], ids_[b]);
        exchanged_ = true;
    }

    // Row dst += k * row src.
    void addMultiple(std::int32_t dst, std::int32_t src, const compl &k) {
        checkStop();
        if (k.isZero())
            return;
        pending_.ops.push_back(
            RowOp{RowOp::Kind::addMultiple, dst, src, k.value(), formatValue(k)});
        if (zeroRow(src))
            return;
        // Each column is stored before the next is read, so src == dst scales by k + 1.
        for (std::int32_t c = 0; c < cols_; ++c) {
            checkStopWithin(c);
            if (!m_[src][c].isZero())
                m_[dst][c].addProduct(m_[src][c], k, scratch_);
        }
        valuesChanged_ = true;
        refresh(dst);
    }

    // Multiplying by 1 leaves every value as it is, the sign's place included.
    void scale(std::int32_t r, const compl &k) {
        checkStop();
        if (k == one)
            return;
        pending_.ops.push_back(RowOp{RowOp::Kind::scale, r, r, k.value(), formatValue(k)});
        if (zeroRow(r))
            return;
        for (std::int32_t c = 0; c < cols_; ++c) {
            checkStopWithin(c);
            if (!m_[r][c].isZero())
                m_[r][c].multiplyBy(k);
        }
        valuesChanged_ = true;
        refresh(r);
    }

    void pivot(std::int32_t r, std::int32_t c) { pending_.pivots.push_back(Pivot{r, c}); }

    // The matrix as entered is printed whatever comes; its texts are no larger than the
    // input, which is read whole.
    void firstBlock() { emit(false); }

    void beginStep() {
        ++count_;
        checkStop();
        valuesChanged_ = exchanged_ = false;
        idsAtStepBegan_ = ids_;
    }

    void endStep() {
        control_.done.store(count_, std::memory_order_relaxed);
        if (changedSinceStepBegan())
            emit(true);
    }

private:
    // Inside a row of large numbers, every few cells: only the flag, which costs a load.
    // The row is left half changed; the run ends with it.
    void checkStopWithin(std::int32_t c) const {
        if (c % 16 == 0 && control_.stop.load(std::memory_order_relaxed))
            throw Stopped{};
    }

    void checkStop() {
        if (budget_.spent()) {
            control_.stop.store(true);
            throw Stopped{};
        }
        if (control_.stop.load(std::memory_order_relaxed))
            throw Stopped{};
    }

    void refresh(std::int32_t r) {
        const Row& row = m_[r];
        std::int32_t lead = 0, tail = cols_ - 1;
        while (lead < cols_ && row[lead].isZero())
            ++lead;
        while (tail >= 0 && row[tail].isZero())
            --tail;
        lead_[r] = lead;
        tail_[r] = tail;
    }

    // Values that a step changes it never changes back in that step, so only a step of
    // exchanges alone needs a look at the rows: two equal rows exchanged change nothing.
    bool changedSinceStepBegan() const {
        if (valuesChanged_)
            return true;
        if (!exchanged_)
            return false;
        std::vector<std::int32_t> now(ids_.size());
        for (std::size_t r = 0; r < ids_.size(); ++r)
            now[static_cast<std::size_t>(ids_[r])] = static_cast<std::int32_t>(r);
        for (std::size_t r = 0; r < ids_.size(); ++r)
            if (ids_[r] != idsAtStepBegan_[r] &&
                !(m_[r] == m_[static_cast<std::size_t>(now[idsAtStepBegan_[r]])]))
                return true;
        return false;
    }

    // At least the bytes of the block's texts: each side's decimal digits (which
    // mpz_sizeinbase may count one too many, never too few), the sign and the bar.
    std::size_t textBytes() const {
        std::size_t bytes = 0;
        for (const Row& row : m_)
            for (const compl &v : row)
                bytes += mpz_sizeinbase(v.value().get_num_mpz_t(), 10) +
                         mpz_sizeinbase(v.value().get_den_mpz_t(), 10) + 3;
        return bytes;
    }

    // Every block after the first is held against the budget and may be stopped.
    void emit(bool budgeted) {
        // The block's texts, and the copy a sink may keep of them (the last block for
        // the solution, the inverse or the determinant), must fit in the budget before
        // they are made: a block of large numbers has texts of megabytes, made at once
        // and gone again before the next look at the resident memory.
        if (budgeted && budget_.wouldSpend(2 * textBytes())) {
            control_.stop.store(true);
            throw Stopped{};
        }
        pending_.rows = rows_;
        pending_.cols = cols_;
        pending_.cells.clear();
        pending_.cells.reserve(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
        for (const Row& row : m_)
            for (std::int32_t c = 0; c < cols_; ++c) {
                if (budgeted)
                    checkStopWithin(c);
                pending_.cells.push_back(formatValue(row[c]));
            }
        struct Values final : BlockValues {
            const std::vector<Row>& m;
            explicit Values(const std::vector<Row>& m) : m(m) {}
            compl value(std::int32_t r, std::int32_t c) const override {
                return m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            }
        } values{m_};
        pending_.values = &values;
        sink_.step(pending_);
        pending_ = Step{};
        // A block's texts and what the sink keeps of it are memory GMP does not count.
        if (budgeted && budget_.spentNow()) {
            control_.stop.store(true);
            throw Stopped{};
        }
    }

    std::vector<Row> m_;
    const std::int32_t rows_, cols_;
    std::vector<std::int32_t> lead_, tail_; // per row: first and last nonzero column
    std::vector<std::int32_t> ids_;         // which entered row each row started as
    std::vector<std::int32_t> idsAtStepBegan_;
    bool valuesChanged_ = false, exchanged_ = false;
    std::int32_t count_ = 0;
    StepSink& sink_;
    RunControl& control_;
    const MemoryBudget& budget_;
    Step pending_;
    mpq_class scratch_;
};

// |numerator| + |denominator|: how simple a pivot is to divide by.
mpz_class simplicity(const compl &v) {
    return abs(v.value().get_num()) + v.value().get_den();
}

class MethodRun {
public:
    MethodRun(Elimination& e, const MethodChoice& choice) : e_(e), choice_(choice) {}

    void run() {
        switch (choice_.method) {
        case Method::classic:
            forwardPass();
            if (choice_.pivot == PivotRule::integer) {
                clearAboveWithoutFractions();
                normalize();
            } else {
                backwardPass();
            }
            break;
        case Method::gauss:
            forwardPass();
            break;
        case Method::jordan:
            jordan();
            if (choice_.pivot == PivotRule::integer)
                normalize();
            break;
        }
    }

private:
    // The row from `from` down to `to` whose entry in column c the rule takes, or -1
    // when every one is 0.
    std::int32_t chooseRow(std::int32_t c, std::int32_t from, std::int32_t to) const {
        std::int32_t best = -1;
        for (std::int32_t r = from; r <= to; ++r) {
            if (!e_.nonzero(r, c))
                continue;
            if (choice_.pivot != PivotRule::unit)
                return r;
            if (abs(e_.at(r, c).value()) == 1)
                return r;
            if (best < 0 || simplicity(e_.at(r, c)) < simplicity(e_.at(best, c)))
                best = r;
        }
        return best;
    }

    // Row i loses its entry in column q against the pivot row p. The fraction-free
    // rule writes b/a (the entries of rows i and p) in lowest terms as u/v, v > 0, and
    // forms v*Ri - u*Rp, an integer combination of integer rows; the other rules add
    // -b/a * Rp.
    void clear(std::int32_t i, std::int32_t p, std::int32_t q) {
        if (choice_.pivot != PivotRule::integer) {
            e_.addMultiple(i, p, zero - e_.at(i, q) / e_.at(p, q));
            return;
        }
        if (!e_.nonzero(i, q))
            return;
        const mpq_class ratio = e_.at(i, q).value() / e_.at(p, q).value();
        e_.scale(i, compl(mpq_class(ratio.get_den())));
        e_.addMultiple(i, p, compl(mpq_class(-ratio.get_num())));
        divideByContent(i);
    }

    // Divides the row by the gcd of its entries (for fractions: the gcd of the
    // numerators over the lcm of the denominators), so that the integers stay as short
    // as the row allows; without it they double in length at every pivot.
    void divideByContent(std::int32_t r) {
        if (e_.zeroRow(r))
            return;
        mpz_class g = 0, l = 1;
        for (std::int32_t c = 0; c < e_.cols(); ++c)
            if (e_.nonzero(r, c)) {
                const mpq_class& v = e_.at(r, c).value();
                mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_num_mpz_t());
                mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), v.get_den_mpz_t());
            }
        mpq_class content(g, l);
        content.canonicalize();
        if (content != 1)
            e_.scale(r, compl(mpq_class(1 / content)));
    }

    // One step per pivot, to row echelon form. Each step first moves a zero row met
    // from the top down to the place of the last nonzero row, then takes the pivot
    // column's pivot by the rule and clears the column below it.
    void forwardPass() {
        rasm position{0, 0};
        for (;;) {
            const rasm last = e_.lastNonzero();
            if (last.col < position.col || last.row < position.row)
                return;
            e_.beginStep();
            sinkZeroRows();
            eliminateBelow(position);
            e_.endStep();
            ++position.row;
            ++position.col;
        }
    }

    void sinkZeroRows() {
        for (std::int32_t i = e_.firstNonzeroRow(); i <= e_.lastNonzero().row; ++i)
            if (e_.zeroRow(i))
                e_.exchange(i, e_.lastNonzero().row);
    }

    void eliminateBelow(rasm& position) {
        const std::int32_t p = position.row;
        if (choice_.pivot != PivotRule::first || !e_.nonzero(p, position.col)) {
            for (; position.col <= e_.lastNonzero().col; ++position.col) {
                const std::int32_t r = chooseRow(position.col, p, e_.lastNonzero().row);
                if (r >= 0) {
                    e_.exchange(p, r);
                    break;
                }
            }
            if (position.col > e_.lastNonzero().col)
                return; // no pivot: nothing changes
        }
        const std::int32_t q = position.col;
        e_.pivot(p, q);
        const std::int32_t lastRow = e_.lastNonzero().row;
        for (std::int32_t i = p + 1; i <= lastRow; ++i)
            clear(i, p, q);
    }

    // Every nonzero row scaled so that its leading entry is 1, in one step.
    void normalize() {
        e_.beginStep();
        for (std::int32_t r = 0; r < e_.rows(); ++r) {
            if (e_.zeroRow(r))
                continue;
            const std::int32_t j = e_.lead(r);
            e_.pivot(r, j);
            e_.scale(r, one / e_.at(r, j));
        }
        e_.endStep();
    }

    // The normalisation, then from the right-most pivot leftwards one step that clears
    // the column above each pivot (the pivots are 1, so each factor is the value above
    // negated).
    void backwardPass() {
        normalize();
        rasm position = e_.lastNonzero();
        for (;;) {
            if (e_.firstNonzeroCol() > position.col)
                return;
            if (position.row == 0)
                return;
            e_.beginStep();
            findPivotRow(position);
            e_.pivot(position.row, position.col);
            for (std::int32_t i = position.row - 1; i >= 0; --i)
                e_.addMultiple(i, position.row,
                               zero - e_.at(i, position.col) / e_.at(position.row, position.col));
            e_.endStep();
            --position.col;
        }
    }

    // The first row whose leading entry lies in the position's column; when none does,
    // the column moves left, down to column 0.
    void findPivotRow(rasm& position) {
        for (;;) {
            const std::int32_t c = position.col;
            for (position.row = e_.firstNonzeroRow(); position.row <= e_.lastNonzero().row;
                 ++position.row)
                if (e_.lead(position.row) == c)
                    return;
            if (c <= 0) {
                position.row = e_.firstNonzeroRow();
                return;
            }
            --position.col;
        }
    }

    // From the last pivot row of the echelon form up, one step per pivot that clears
    // its column above it without fractions.
    void clearAboveWithoutFractions() {
        for (std::int32_t p = e_.rows() - 1; p > 0; --p) {
            if (e_.zeroRow(p))
                continue;
            const std::int32_t q = e_.lead(p);
            e_.beginStep();
            e_.pivot(p, q);
            for (std::int32_t i = p - 1; i >= 0; --i)
                clear(i, p, q);
            e_.endStep();
        }
    }

    // One step per pivot: the pivot by the rule, its row scaled to 1 (not under the
    // fraction-free rule) and its column cleared above and below.
    void jordan() {
        std::int32_t p = 0, col = 0;
        while (p < e_.rows() && col < e_.cols()) {
            std::int32_t r = -1;
            for (; col < e_.cols(); ++col)
                if ((r = chooseRow(col, p, e_.rows() - 1)) >= 0)
                    break;
            if (r < 0)
                return;
            e_.beginStep();
            e_.exchange(p, r);
            e_.pivot(p, col);
            if (choice_.pivot != PivotRule::integer)
                e_.scale(p, one / e_.at(p, col));
            for (std::int32_t i = 0; i < e_.rows(); ++i)
                if (i != p)
                    clear(i, p, col);
            e_.endStep();
            ++p;
            ++col;
        }
    }

    Elimination& e_;
    const MethodChoice choice_;
};

} // namespace

std::variant<Refusal, std::vector<compl >> readGridValues(const GridTexts& grid,
                                                          const ReduceOptions& options) {
    std::vector<compl > values(grid.texts.size());
    for (std::int32_t c = 0; c < grid.size.col; ++c)
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            const std::string& text = grid.text(r, c);
            try {
                values[static_cast<std::size_t>(r) * grid.size.col + c] =
                    parseCellText(text, options.decimalSeparator, options.numberBound);
            } catch (const Exception& failure) {
                return Refusal{messages::forFailure(failure), r, c, text};
            }
        }
    return values;
}

std::variant<Refusal, RunEnd> reduceByMethod(const GridTexts& grid, const ReduceOptions& options,
                                             const MethodChoice& choice, StepSink& sink) {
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

    auto read = readGridValues(grid, options);
    if (auto* refusal = std::get_if<Refusal>(&read))
        return std::move(*refusal);
    std::vector<compl >& values = std::get<std::vector<compl >>(read);

    // The report prints inside the extent of the matrix as entered.
    std::int32_t bottom = 0, right = 0;
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            if (!values[static_cast<std::size_t>(r) * grid.size.col + c].isZero()) {
                bottom = std::max(bottom, r);
                right = std::max(right, c);
            }
    std::vector<Row> rows(static_cast<std::size_t>(bottom) + 1);
    for (std::int32_t r = 0; r <= bottom; ++r)
        for (std::int32_t c = 0; c <= right; ++c)
            rows[r].push_back(std::move(values[static_cast<std::size_t>(r) * grid.size.col + c]));
    values.clear();

    // The values of the block printed first and last, for callers that read the answer.
    const auto valuesOf = [](const auto& at, std::int32_t rowCount, std::int32_t colCount) {
        ExactBlock block(rasm{rowCount, colCount});
        for (std::int32_t r = 0; r < rowCount; ++r)
            for (std::int32_t c = 0; c < colCount; ++c)
                block.set(r, c, at(r, c).value());
        return block;
    };
    ExactBlock entered;
    if (options.enteredValues)
        entered =
            valuesOf([&](std::int32_t r, std::int32_t c) -> const compl &{ return rows[r][c]; },
                     bottom + 1, right + 1);
    Elimination e(std::move(rows), sink, control, budget);
    const std::int64_t rankBound = std::min(e.rows(), e.cols());
    control.done.store(0);
    switch (choice.method) {
    case Method::classic:
        control.total.store(2 * rankBound + 1);
        break;
    case Method::gauss:
        control.total.store(rankBound);
        break;
    case Method::jordan:
        control.total.store(rankBound + (choice.pivot == PivotRule::integer ? 1 : 0));
        break;
    }
    e.firstBlock();
    try {
        MethodRun(e, choice).run();
    } catch (const Stopped&) {
        return budget.spent() ? RunEnd::outOfMemory : RunEnd::cancelled;
    } catch (const Interrupted&) { // by the sink, in the middle of a block
        return budget.spent() ? RunEnd::outOfMemory : RunEnd::cancelled;
    }
    if (options.lastValues)
        *options.lastValues =
            valuesOf([&](std::int32_t r, std::int32_t c) -> const compl &{ return e.at(r, c); },
                     e.rows(), e.cols());
    if (options.enteredValues)
        *options.enteredValues = std::move(entered);
    control.done.store(e.steps());
    control.total.store(e.steps());
    return RunEnd::finished;
}

} // namespace korvalen

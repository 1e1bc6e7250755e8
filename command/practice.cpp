#include "command/practice.h"

#include "arith/celltext.h"
#include "arith/compl.h"
#include "arith/exceptions.h"
#include "command/messages.h"

#include <gmpxx.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace korvalen {

std::string warningText(const PracticeWarning& warning) {
    switch (warning.kind) {
    case PracticeWarning::Kind::undoesPrevious:
        return "этот шаг отменяет предыдущий";
    case PracticeWarning::Kind::numbersGrew:
        return "числа выросли, хотя в столбце " + std::to_string(warning.col + 1) +
               " был ведущий элемент ±1 (строка " + std::to_string(warning.row + 1) + ")";
    case PracticeWarning::Kind::zeroRowMovedUp:
        return "нулевая строка поднята выше ненулевой (строка " + std::to_string(warning.row + 1) +
               ")";
    }
    return {};
}

namespace {

// The factor as a cell value: its text keeps where the sign is written ("3/-2"), which
// the values of the row then follow, as they follow a typed value in a run.
compl factorValue(const RowOp& op) {
    if (!op.factorText.empty()) {
        try {
            compl k = parseCellText(op.factorText, ",", NumberBound::unbounded);
            if (k.value() == op.factor)
                return k;
        } catch (const Exception&) {
        }
    }
    return compl(op.factor);
}

bool rowIsZero(const matrix& m, std::int32_t r) {
    for (std::int32_t c = 0; c < m.cols(); ++c)
        if (m.isNonzero(r, c))
            return false;
    return true;
}

// The largest numerator or denominator, in size: what "the numbers grew" compares.
mpz_class height(const matrix& m) {
    mpz_class h = 0;
    for (std::int32_t r = 0; r < m.rows(); ++r)
        for (std::int32_t c = 0; c < m.cols(); ++c) {
            const mpq_class& v = m.at(r, c).value();
            h = std::max(h, mpz_class(abs(v.get_num())));
            h = std::max(h, mpz_class(v.get_den()));
        }
    return h;
}

// Where the elimination stands: the first column, left to right, that still has a
// nonzero value below the rows already in echelon order; `row` is the first row not in
// that order. Nothing when the matrix is in row echelon form.
struct WorkPosition {
    std::int32_t row = 0;
    std::int32_t col = 0;
};

std::optional<WorkPosition> workPosition(const matrix& m) {
    std::int32_t r = 0;
    for (std::int32_t c = 0; c < m.cols() && r < m.rows(); ++c) {
        bool below = false;
        for (std::int32_t i = r + 1; i < m.rows(); ++i)
            below = below || m.isNonzero(i, c);
        if (!below && m.isNonzero(r, c)) {
            ++r; // a settled pivot
            continue;
        }
        if (below || m.isNonzero(r, c))
            return WorkPosition{r, c};
    }
    return std::nullopt;
}

bool isUnit(const compl &v) {
    return abs(v.value()) == 1;
}

void checkOp(const RowOp& op, std::int32_t rows) {
    const auto inside = [rows](std::int32_t r) { return r >= 0 && r < rows; };
    if (!inside(op.row) || !inside(op.other))
        throw std::invalid_argument("practice: an operation names a row beyond the matrix");
    switch (op.kind) {
    case RowOp::Kind::exchange:
        if (op.row == op.other)
            throw std::invalid_argument("practice: an exchange of a row with itself");
        break;
    case RowOp::Kind::scale:
        if (op.row != op.other || sgn(op.factor) == 0)
            throw std::invalid_argument("practice: a scaling by 0 or of two rows");
        break;
    case RowOp::Kind::addMultiple:
        if (op.row == op.other)
            throw std::invalid_argument("practice: an addition of a row to itself");
        break;
    }
}

} // namespace

PracticeSession::PracticeSession(matrix start) : start_(std::move(start)) {
    if (!constantsReady())
        throw Exception("The constants zero and one have not been set");
    states_.push_back(start_);
    // As a run prints: inside the matrix's nonzero extent as entered.
    const rasm extent = start_.lastNonzero();
    printedRows_ = extent.row + 1;
    printedCols_ = extent.col + 1;
    chain_.push_back(block({}));
}

std::variant<Refusal, PracticeSession> PracticeSession::fromTexts(const GridTexts& grid,
                                                                  const RowOpTextOptions& options) {
    if (grid.size.row < 1 || grid.size.col < 1)
        throw std::invalid_argument("practice: a matrix of no cells");
    matrix m(grid.size);
    // Column by column, as the reduction reads the grid, so the refused cell is the same.
    for (std::int32_t c = 0; c < grid.size.col; ++c)
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            const std::string& text = grid.text(r, c);
            try {
                m.set(r, c, parseCellText(text, options.decimalSeparator, options.numberBound));
            } catch (const Exception& failure) {
                return Refusal{messages::forFailure(failure), r, c, text};
            }
        }
    return PracticeSession(std::move(m));
}

Step PracticeSession::block(std::vector<RowOp> ops) {
    const matrix& m = current();
    // A nonzero row exchanged below the printed rows widens them; columns never change,
    // since a row operation keeps a zero column zero.
    for (std::int32_t r = m.rows() - 1; r >= printedRows_; --r)
        if (!rowIsZero(m, r)) {
            printedRows_ = r + 1;
            break;
        }
    Step step;
    step.rows = printedRows_;
    step.cols = printedCols_;
    step.cells.reserve(static_cast<std::size_t>(step.rows) * static_cast<std::size_t>(step.cols));
    for (std::int32_t r = 0; r < step.rows; ++r)
        for (std::int32_t c = 0; c < step.cols; ++c)
            step.cells.push_back(m.text(r, c));
    step.ops = std::move(ops);
    return step;
}

const std::vector<PracticeWarning>& PracticeSession::apply(const std::vector<RowOp>& ops) {
    for (const RowOp& op : ops)
        checkOp(op, rows());
    const matrix& before = current();
    const std::optional<WorkPosition> work = workPosition(before);
    // A ±1 leading entry ready in the column being cleared.
    std::optional<std::int32_t> unitRow;
    if (work)
        for (std::int32_t i = work->row; i < before.rows() && !unitRow; ++i)
            if (isUnit(before.at(i, work->col)))
                unitRow = i;

    matrix after = before;
    std::vector<PracticeWarning> found;
    bool unitUsed = false;
    for (const RowOp& op : ops) {
        switch (op.kind) {
        case RowOp::Kind::exchange: {
            const std::int32_t up = std::min(op.row, op.other);
            const std::int32_t down = std::max(op.row, op.other);
            if (rowIsZero(after, down) && !rowIsZero(after, up))
                found.push_back({PracticeWarning::Kind::zeroRowMovedUp, up, 0});
            after.swapRows(op.row, op.other);
            break;
        }
        case RowOp::Kind::addMultiple:
            if (work && isUnit(after.at(op.other, work->col)))
                unitUsed = true;
            after.addRowMultiple(op.other, op.row, factorValue(op));
            break;
        case RowOp::Kind::scale:
            after.scaleRow(op.row, factorValue(op));
            break;
        }
    }
    if (unitRow && !unitUsed && height(after) > height(before))
        found.insert(found.begin(), {PracticeWarning::Kind::numbersGrew, *unitRow, work->col});
    if (states_.size() >= 2) {
        const matrix& twoBack = states_[states_.size() - 2];
        if (!sameValues(before, twoBack) && sameValues(after, twoBack))
            found.insert(found.begin(), {PracticeWarning::Kind::undoesPrevious, 0, 0});
    }
    states_.push_back(std::move(after));
    chain_.push_back(block(ops));
    warnings_.push_back(std::move(found));
    return warnings_.back();
}

bool PracticeSession::undo() {
    if (states_.size() < 2)
        return false;
    states_.pop_back();
    chain_.pop_back();
    warnings_.pop_back();
    printedRows_ = chain_.back().rows;
    return true;
}

bool PracticeSession::matchesAnswer() const {
    if (!answer_)
        answer_ = reducedForm(start_);
    return sameValues(current(), *answer_);
}

std::string PracticeSession::verdictLine() const {
    const EchelonVerdict v = verdict();
    return korvalen::verdictLine(v, v.standing == Standing::reduced && matchesAnswer());
}

std::optional<RowOp> PracticeSession::hint() const {
    return firstReductionOp(current());
}

namespace {

// Keeps the first operation of the stream and stops the run once it has it.
class FirstOperation : public StepSink {
public:
    explicit FirstOperation(RunControl& control) : control_(control) {}
    void step(const Step& step) override {
        if (!first_ && !step.ops.empty()) {
            first_ = step.ops.front();
            control_.stop.store(true);
        }
    }
    const std::optional<RowOp>& first() const { return first_; }

private:
    RunControl& control_;
    std::optional<RowOp> first_;
};

} // namespace

std::optional<RowOp> firstReductionOp(const matrix& m) {
    // The matrix as cell texts, read back exactly: the display texts are integers and
    // fractions, which the unbounded cell grammar reads as the same values, the place
    // of the sign included.
    GridTexts grid(rasm{m.rows(), m.cols()});
    for (std::int32_t r = 0; r < m.rows(); ++r)
        for (std::int32_t c = 0; c < m.cols(); ++c)
            grid.text(r, c) = m.text(r, c);
    RunControl control;
    ReduceOptions options;
    options.numberBound = NumberBound::unbounded;
    options.control = &control;
    FirstOperation sink(control);
    const auto outcome = reduce(grid, options, sink);
    if (std::holds_alternative<Refusal>(outcome))
        throw std::logic_error("firstReductionOp: a display text was not read back");
    return sink.first();
}

} // namespace korvalen

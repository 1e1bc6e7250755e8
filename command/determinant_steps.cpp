/*
 * Derives a determinant from the blocks of a row reduction. Each block passes through a
 * DeterminantSteps, which hands it on to be written and keeps a running factor linking the block's
 * determinant to that of A; finish() then multiplies the factor by the last block's diagonal. The
 * printed report and the LaTeX text share this path and differ in where blocks go and who writes
 * the closing line. A separate function gets the same number from a stored list of steps, by
 * elimination instead of the diagonal.
 */
#include "command/determinant_steps.h"

#include "command/cramer.h"
#include "command/method_reduction.h"
#include "command/result_summary.h"

#include <stdexcept>
#include <utility>

namespace korvalen {

namespace {

std::string matrixName(std::int32_t index) {
    return index == 0 ? "A" : "A" + std::to_string(index);
}

// "det A = -det A1", "det A = 1/2*det A3": the coefficient 1 unwritten, -1 as a sign.
std::string bookkeepingLine(const mpq_class& factor, std::int32_t index) {
    std::string line = "det A = ";
    if (factor == -1)
        line += "-";
    else if (factor != 1)
        line += plainValue(factor) + "*";
    return line + "det " + matrixName(index);
}

} // namespace

DeterminantSteps::DeterminantSteps(std::int32_t n, LineSink lines, StepSink* blocks)
    : n_(n), lines_(std::move(lines)), blocks_(blocks) {
    // The report writer exists only when no block sink was given, so step() can dereference
    // report_ exactly when blocks_ is null.
    if (!blocks_)
        report_.emplace(lines_, true);
}

// The block is written before its factor is brought up to date, so the bookkeeping line lands
// below the block it speaks of. Blocks must come in stream order, since both the index and the
// factor build on the ones before.
void DeterminantSteps::step(const Step& step) {
    if (blocks_)
        blocks_->step(step);
    else
        report_->step(step);
    // From -1 the first block gives 0, which is A itself: it gets no bookkeeping line and leaves
    // the factor at 1.
    ++index_;
    if (index_ > 0) {
        // A = (the operations undone) A<index>: an exchange negates the determinant,
        // R *= k multiplies it by k, so det A = det A<index> * (-1)^exchanges / product of k.
        for (const RowOp& op : step.ops)
            switch (op.kind) {
            case RowOp::Kind::exchange:
                factor_ = -factor_;
                break;
            case RowOp::Kind::scale:
                // The factor of a scale must not be 0, as GMP cannot divide by it. An exchange
                // followed by a row multiplied by 1/2 takes factor_ from 1 to -1 to -2, hence "det
                // A = -2*det A1" if both belong to the first step.
                factor_ /= op.factor;
                break;
            case RowOp::Kind::addMultiple:
                break;
            }
        if (!blocks_)
            lines_(bookkeepingLine(factor_, index_));
    }
}

void DeterminantSteps::finish(const ExactBlock& last) {
    if (index_ < 0)
        throw std::logic_error("a determinant of no block");
    // The block prints the extent of the matrix as entered: beyond it every value is 0.
    auto valueAt = [&](std::int32_t r, std::int32_t c) { return last.valueOr0(r, c); };
    // Only entries below the diagonal are tested: one nonzero value there would make the product
    // of the diagonal a wrong determinant.
    for (std::int32_t r = 0; r < last.rows(); ++r)
        for (std::int32_t c = 0; c < r && c < last.cols(); ++c)
            if (valueAt(r, c) != 0)
                throw std::logic_error("the last block is not triangular");
    mpq_class diagonal = 1;
    std::string product;
    // The loop runs to n_, not to the block's own extent, so a row or column the block leaves out
    // puts a 0 on the diagonal and makes the determinant 0.
    for (std::int32_t i = 0; i < n_; ++i) {
        const mpq_class d = valueAt(i, i);
        diagonal *= d;
        // A negative entry goes in parentheses so that its minus does not follow a "*": 1, -2, 3
        // give "1*(-2)*3".
        product += (i ? "*" : "") + (d < 0 ? "(" + plainValue(d) + ")" : plainValue(d));
    }
    // With factor_ = -2 and the diagonal 1, -2, 3 the value is -2 * -6 = 12.
    value_ = factor_ * diagonal;
    // With a block sink only value_ is wanted; the caller writes the closing line from value().
    if (blocks_)
        return;
    // For n = 1 the product is a single number, so it is not repeated after a second "="; if A was
    // never changed, the last line alone says it.
    if (index_ > 0)
        lines_("det " + matrixName(index_) + " = " + product +
               (n_ > 1 ? " = " + plainValue(diagonal) : ""));
    else if (n_ > 1)
        lines_("det A = " + product);
    lines_("det A = " + plainValue(value_));
}

// Unlike finish(), this accepts a last block that is not triangular, because the elimination finds
// its determinant whatever its shape.
mpq_class streamDeterminant(const std::vector<Step>& steps, const ExactBlock& last,
                            std::int32_t n) {
    if (steps.empty())
        throw std::invalid_argument("determinant of an empty stream");
    mpq_class factor = 1;
    for (const Step& step : steps)
        for (const RowOp& op : step.ops)
            if (op.kind == RowOp::Kind::exchange)
                factor = -factor;
            else if (op.kind == RowOp::Kind::scale)
                factor /= op.factor;
    // The copy is a full n x n square even when the block is smaller, with 0 in the places the
    // block does not cover.
    std::vector<std::vector<mpq_class>> a(static_cast<std::size_t>(n),
                                          std::vector<mpq_class>(static_cast<std::size_t>(n)));
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            a[r][c] = last.valueOr0(r, c);
    return factor * eliminationDeterminant(std::move(a));
}

// finish() takes only a triangular last block, so a method other than these two is replaced by
// Gauss; the pivot choice is kept.
MethodChoice determinantMethod(const MethodChoice& choice) {
    return MethodChoice{choice.method == Method::jordan ? Method::jordan : Method::gauss,
                        choice.pivot};
}

std::variant<Refusal, RunEnd> writeDeterminant(const GridTexts& grid, const ReduceOptions& options,
                                               const MethodChoice& choice,
                                               const DeterminantSteps::LineSink& lines,
                                               const std::optional<LatexOptions>& latex) {
    if (grid.size.row != grid.size.col)
        throw std::invalid_argument("a determinant of a matrix that is not square");
    std::optional<LatexWriter> fragment;
    if (latex)
        fragment.emplace(*latex, lines);
    // The steps keep a bare pointer to the fragment, so the fragment is declared first and
    // outlives them.
    DeterminantSteps steps(grid.size.row, lines, fragment ? &*fragment : nullptr);
    // The product of the diagonal reads the last block's values.
    ExactBlock ownLast;
    ReduceOptions withLast = options;
    // A caller that asked for the last values still gets them in its own block; otherwise a local
    // one receives them. The options are changed in a copy, and `last` is read only after the run
    // has finished.
    if (!withLast.lastValues)
        withLast.lastValues = &ownLast;
    const ExactBlock& last = *withLast.lastValues;
    const auto outcome = reduceByMethod(grid, withLast, determinantMethod(choice), steps);
    if (std::holds_alternative<Refusal>(outcome))
        return outcome;
    // The fragment is finished for a run that ended early too; only the value is held back,
    // because the last block may then not be triangular yet.
    if (fragment)
        fragment->finish();
    if (std::get<RunEnd>(outcome) != RunEnd::finished)
        return outcome;
    steps.finish(last);
    if (fragment)
        lines(latexDeterminantLine(steps.value()));
    return outcome;
}

std::string latexDeterminantLine(const mpq_class& value) {
    return "\\[\\det A = " + latexValue(plainValue(value)) + "\\]";
}

std::string latexDeterminant(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n,
                             const LatexOptions& latex) {
    // The sink appends to `text` by reference, so everything written through it, blocks and
    // closing line alike, gathers here in order.
    std::string text;
    auto lines = [&text](const std::string& line) {
        text += line;
        text += '\n';
    };
    // The blocks go through the same sinks as in writeDeterminant, in the same order.
    LatexWriter fragment(latex, lines);
    DeterminantSteps derivation(n, lines, &fragment);
    for (const Step& step : steps)
        derivation.step(step);
    fragment.finish();
    derivation.finish(last);
    lines(latexDeterminantLine(derivation.value()));
    return text;
}

} // namespace korvalen

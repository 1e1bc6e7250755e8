// The determinant step by step, as a textbook finds it: the matrix reduced to
// triangular form, the determinant's bookkeeping after each block (an exchange
// changes its sign, a row scaled by k divides it by k, adding a multiple of another
// row keeps it), then the product of the diagonal.
#pragma once

#include "command/exact_block.h"
#include "command/latex.h"
#include "command/method.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

// A sink of the blocks of an n x n matrix brought to triangular form. Each block after
// the first is followed by "det A = -det A1", "det A = 3*det A2": the determinant of
// the matrix as entered in terms of the block's (A1 the first block after A, A2 the
// next, ...). With `blocks` the blocks go there and only the values are followed;
// without it they are written as the report with their operations.
class DeterminantSteps final : public StepSink {
public:
    using LineSink = std::function<void(const std::string& line)>;

    DeterminantSteps(std::int32_t n, LineSink lines, StepSink* blocks = nullptr);
    void step(const Step& step) override;

    // After the last block, from its values (the run's ReduceOptions::lastValues):
    // "det A2 = 1*(-2)*3 = -6" (or "det A = 1*2*3" when the matrix was triangular
    // already), then "det A = VALUE". Throws std::logic_error without a block, or when
    // the last one is not triangular.
    void finish(const ExactBlock& last);
    // The determinant, once finish() has run.
    const mpq_class& value() const { return value_; }

private:
    std::int32_t n_;
    LineSink lines_;
    StepSink* blocks_;
    std::optional<ReportWriter> report_;
    std::int32_t index_ = -1; // of the last block: 0 for A itself
    mpq_class factor_ = 1;    // det A = factor_ * det A<index_>
    mpq_class value_;
};

// The determinant of the n x n matrix whose whole stream of blocks this is, by any
// method: undoing the operations, det A = (-1)^exchanges / (product of the scale
// factors) * det(last block), the last block's determinant by elimination (a product
// of its diagonal when it is triangular, as every method's last block is). For the
// status bar under a method whose last block is not the identity (determinant() of
// command/result_summary.h reads the identity there). `last` holds the last block's values.
mpq_class streamDeterminant(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n);

// The steps' method for a determinant: the Jordan-Gauss method goes to the diagonal
// form, every other one to an echelon form by the Gauss method's forward pass.
MethodChoice determinantMethod(const MethodChoice& choice);

// The line after the chain of korvalen-cli --latex --det: "\[\det A = -9\]".
std::string latexDeterminantLine(const mpq_class& value);

// The LaTeX of a determinant's finished run from its blocks, each line ended by LF: what
// writeDeterminant writes with `latex`, the chain and then latexDeterminantLine. Throws
// std::logic_error without a block, or when the last one is not triangular.
std::string latexDeterminant(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n,
                             const LatexOptions& latex);

// korvalen-cli --det: the report of the reduction with its operations and the
// bookkeeping lines, the last one "det A = VALUE"; with `latex`, the steps as a LaTeX
// fragment and then "\[\det A = VALUE\]". The grid must be square (the caller says
// "матрица не квадратная" otherwise). A refusal writes nothing; a run that did not
// finish writes no value.
std::variant<Refusal, RunEnd> writeDeterminant(const GridTexts& grid, const ReduceOptions& options,
                                               const MethodChoice& choice,
                                               const DeterminantSteps::LineSink& lines,
                                               const std::optional<LatexOptions>& latex);

} // namespace korvalen

// A student's own reduction: the matrix they start from, the steps they have made
// (each a block of the report, as if the program had made it) and where they stand.
//
// Every operation is applied exactly by the engine's own row operations, so a block
// holds the texts the program's report would show for the same values, and the report,
// the --explain lines and LaTeX format the student's chain as they format a run.
#pragma once

#include "command/echelon_verdict.h"
#include "command/reduction.h"
#include "command/row_operation_text.h"
#include "command/steps.h"
#include "engine/matrix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

// What a teacher would remark on a step without refusing it. Rows and columns from 0.
struct PracticeWarning {
    enum class Kind {
        undoesPrevious, // the step brings back the matrix before the step before it
        numbersGrew,    // larger numbers, while a ±1 leading entry stood ready (row, col)
        zeroRowMovedUp, // an exchange put a zero row (now at `row`) above a nonzero one
    };
    Kind kind = Kind::undoesPrevious;
    std::int32_t row = 0;
    std::int32_t col = 0;

    friend bool operator==(const PracticeWarning&, const PracticeWarning&) = default;
};

// "этот шаг отменяет предыдущий", "числа выросли, хотя в столбце 1 был ведущий элемент
// ±1 (строка 3)", "нулевая строка поднята выше ненулевой (строка 1)"; UTF-8.
std::string warningText(const PracticeWarning& warning);

class PracticeSession {
public:
    // Starts from `start`; constants zero and one must be set.
    explicit PracticeSession(matrix start);

    // The matrix the cell texts spell (as the reduction reads them), or the first
    // refused cell.
    static std::variant<Refusal, PracticeSession> fromTexts(const GridTexts& grid,
                                                            const RowOpTextOptions& options);

    std::int32_t rows() const { return start_.rows(); }
    std::int32_t cols() const { return start_.cols(); }
    const matrix& start() const { return start_; }
    const matrix& current() const { return states_.back(); }

    // The chain as the report prints it: the starting block (no operations), then one
    // block per step with that step's operations. Blocks are printed inside the
    // starting matrix's nonzero extent, as a run prints them, widened downwards only
    // when an exchange brings a nonzero row below it.
    const std::vector<Step>& chain() const { return chain_; }
    std::size_t stepCount() const { return chain_.size() - 1; }
    // The warnings of each step, in the order of the steps.
    const std::vector<std::vector<PracticeWarning>>& warnings() const { return warnings_; }

    // Applies one step's operations in their order and records it. Throws
    // std::invalid_argument for an operation that names a row beyond the matrix, an
    // exchange of a row with itself, a scaling by 0, or an addition of a row to itself
    // (the reader refuses those before they come here).
    const std::vector<PracticeWarning>& apply(const std::vector<RowOp>& ops);
    // Takes back the last step; false when there is none.
    bool undo();

    EchelonVerdict verdict() const { return echelonVerdict(current()); }
    // Whether the current matrix is, value by value, the reduced row echelon form of the
    // starting matrix.
    bool matchesAnswer() const;
    // The verdict line for where the student stands now.
    std::string verdictLine() const;

    // The first operation the program's own reduction makes from the current matrix,
    // or nothing when it would make none (the matrix is already in reduced form); see
    // firstReductionOp.
    std::optional<RowOp> hint() const;

private:
    Step block(std::vector<RowOp> ops);

    matrix start_;
    mutable std::optional<matrix> answer_; // the reduced form of start_, once asked
    std::vector<matrix> states_;           // start_, then the matrix after each step
    std::vector<Step> chain_;
    std::vector<std::vector<PracticeWarning>> warnings_;
    std::int32_t printedRows_ = 1;
    std::int32_t printedCols_ = 1;
};

// The first row operation of the program's reduction of `m` (the stream's first
// operation), or nothing when the reduction leaves `m` as it is. It runs reduce(), which
// sets the process's one memory budget: not while another reduction runs (the window
// keeps the hint off during a run, as it keeps the other reductions off).
std::optional<RowOp> firstReductionOp(const matrix& m);

} // namespace korvalen

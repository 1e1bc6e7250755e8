// Arbitrary bytes as the steps a student types, for a matrix of 12 rows, under both
// number bounds. Reading never throws: it ends in operations or in its own refusal, with
// a column and a message. Every operation read is elementary, its factor text is its
// value, it applies to a matrix without a failure, the line --explain writes for it
// reads back as this very operation and its textbook form as the same one.

#include "arith/compl.h"
#include "command/cp1251.h"
#include "command/op_typography.h"
#include "command/operations.h"
#include "command/practice.h"
#include "command/row_operation_text.h"
#include "tests/display_value.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/display_text.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvalen;
using korvalen::fuzz::check;

constexpr std::int32_t rows = 12;

// A 12 x 3 matrix of small values, some zero rows among them.
PracticeSession& session() {
    static PracticeSession s = [] {
        matrix m(rasm{rows, 3});
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < 3; ++c)
                if (r % 4 != 3)
                    m.set(r, c, compl(mpq_class((r * 7 + c * 3) % 11 - 5, 1 + c)));
        return PracticeSession(std::move(m));
    }();
    return s;
}

void checkOperation(const RowOp& op, const RowOpTextOptions& options) {
    check(op.row >= 0 && op.row < rows && op.other >= 0 && op.other < rows);
    switch (op.kind) {
    case RowOp::Kind::exchange:
        check(op.row != op.other && op.factor == 1 && op.factorText.empty());
        break;
    case RowOp::Kind::scale:
        check(op.row == op.other && sgn(op.factor) != 0);
        check(testing::displayValue(op.factorText) == op.factor);
        break;
    case RowOp::Kind::addMultiple:
        check(op.row != op.other);
        check(testing::displayValue(op.factorText) == op.factor);
        break;
    }
    const std::string line = explainLine(op);
    const auto back = parseRowOperation(line, rows, options);
    check(std::holds_alternative<std::vector<RowOp>>(back));
    check(std::get<std::vector<RowOp>>(back) == std::vector<RowOp>{op});
    // The step view's textbook form reads back as the same operation too; it writes
    // values with their sign in front, so only the place of the sign may differ.
    const auto textbook = parseRowOperation(textbookOp(op), rows, options);
    check(std::holds_alternative<std::vector<RowOp>>(textbook));
    const std::vector<RowOp>& again = std::get<std::vector<RowOp>>(textbook);
    check(again.size() == 1 && again[0].kind == op.kind && again[0].row == op.row &&
          again[0].other == op.other && again[0].factor == op.factor);
}

void checkError(const RowOpTextError& error) {
    check(error.operation >= 1 && error.column >= 1);
    check(!error.message.empty() && isValidUtf8(error.message));
}

void readUnder(std::string_view text, const RowOpTextOptions& options) {
    try {
        const auto steps = parseRowSteps(text, rows, options);
        if (const auto* error = std::get_if<RowOpTextError>(&steps)) {
            checkError(*error);
        } else {
            PracticeSession& s = session();
            for (const std::vector<RowOp>& step : std::get<0>(steps)) {
                check(!step.empty());
                for (const RowOp& op : step)
                    checkOperation(op, options);
                s.apply(step);
                check(s.undo());
            }
        }
        // One step read alone agrees with the same text read as steps.
        if (text.find_first_of(";\r\n") == std::string_view::npos &&
            text.find_first_not_of(" \t") != std::string_view::npos) {
            const auto one = parseRowOperation(text, rows, options);
            check(one.index() == steps.index());
            if (const auto* ops = std::get_if<std::vector<RowOp>>(&one))
                check(std::get<0>(steps).size() == 1 && std::get<0>(steps)[0] == *ops);
            else
                check(std::get<RowOpTextError>(one) == std::get<RowOpTextError>(steps));
        }
    } catch (...) {
        check(false); // nothing may leave the reader, nor the session for what it accepts
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initConstants();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readUnder(text, RowOpTextOptions{",", NumberBound::classic});
    readUnder(text, RowOpTextOptions{",", NumberBound::unbounded});
    readUnder(text, RowOpTextOptions{".", NumberBound::classic});
    return 0;
}

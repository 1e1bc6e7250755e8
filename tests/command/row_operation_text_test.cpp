// Row operations as students write them: every notation read into the same operations,
// every refusal with its message and column, and every operation read back from the
// line --explain writes for it.
#include "command/op_typography.h"
#include "command/operations.h"
#include "command/row_operation_text.h"
#include "tests/display_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalen {
namespace {

// The default bound keeps most table rows short; rows that need larger factors pass
// NumberBound::unbounded.
RowOpTextOptions commaOptions(NumberBound bound = NumberBound::classic) {
    return RowOpTextOptions{",", bound};
}

// The operations as --explain lines, joined by " | ".
std::string explained(const std::vector<RowOp>& ops) {
    std::string text;
    // The separator goes in front of each line but the first, so scaling and then adding reads ">
    // R2 *= 2 | > R2 += -3 R1", and an empty list gives an empty text.
    for (const RowOp& op : ops)
        text += (text.empty() ? "" : " | ") + explainLine(op);
    return text;
}

// The last two members have defaults, so a typical row gives just its name, the notation and the
// expected lines. A row that needs other options must also write out the row count before them.
struct Accepted {
    const char* name;
    const char* text;
    const char* expected; // the operations' --explain lines
    // Rows of the matrix the text is read against. A row number above it is refused, so "R12 -
    // R10" has to set 12 here.
    std::int32_t rows = 3;
    RowOpTextOptions options = commaOptions();
};

void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedNotation : public ::testing::TestWithParam<Accepted> {};

// Each notation is checked in three passes: against its expected lines, then by reading back what
// explainLine writes, then by reading back what textbookOp writes. A change to either writer or to
// the parser can therefore fail here.
TEST_P(AcceptedNotation, ReadsAsTheExpectedOperations) {
    const Accepted& c = GetParam();
    const auto read = parseRowOperation(c.text, c.rows, c.options);
    // The streamed part is evaluated only when the assertion fails. That matters because std::get
    // on the error would throw whenever the text was read successfully.
    ASSERT_TRUE(std::holds_alternative<std::vector<RowOp>>(read))
        << std::get<RowOpTextError>(read).message;
    const auto& ops = std::get<std::vector<RowOp>>(read);
    EXPECT_EQ(explained(ops), c.expected);
    for (const RowOp& op : ops) {
        // The text is the value, as the report writes values.
        if (op.kind == RowOp::Kind::exchange) {
            // An exchange has no factor, so its text is empty and its value is a neutral 1.
            EXPECT_EQ(op.factorText, "");
            EXPECT_EQ(op.factor, 1);
        } else {
            // The factor is held twice, as text and as value, and the two must agree: the text
            // 3/-2 goes with the value -3/2.
            EXPECT_EQ(testing::displayValue(op.factorText), op.factor) << op.factorText;
        }
        if (op.kind == RowOp::Kind::scale) {
            // Scaling involves one row, so both row members name it.
            EXPECT_EQ(op.row, op.other);
        }
        // What --explain writes for it reads back as this very operation.
        const std::string line = explainLine(op);
        // Read with the case's own row count and options, since a line such as "> R12 += -1 R10"
        // or a factor of 50000 would be refused under the defaults.
        const auto back = parseRowOperation(line, c.rows, c.options);
        ASSERT_TRUE(std::holds_alternative<std::vector<RowOp>>(back)) << line;
        // Compared as a list of one, so a line that reads back as two operations fails as well.
        EXPECT_EQ(std::get<std::vector<RowOp>>(back), std::vector<RowOp>{op}) << line;
        // The step view's form too, its sign always in front.
        const std::string textbook = textbookOp(op);
        const auto again = parseRowOperation(textbook, c.rows, c.options);
        ASSERT_TRUE(std::holds_alternative<std::vector<RowOp>>(again)) << textbook;
        // Has to stop the test on a mismatch, because the next line takes element 0.
        ASSERT_EQ(std::get<std::vector<RowOp>>(again).size(), 1u) << textbook;
        // Hides the outer read for the rest of this iteration and refers into again, which
        // outlives it. The members are compared one by one and factorText is left out: with the
        // sign moved to the front, 3/-2 can come back with another text but the same value.
        const RowOp& read = std::get<std::vector<RowOp>>(again)[0];
        EXPECT_EQ(read.kind, op.kind) << textbook;
        EXPECT_EQ(read.row, op.row) << textbook;
        EXPECT_EQ(read.other, op.other) << textbook;
        EXPECT_EQ(read.factor, op.factor) << textbook;
    }
}

// The normal form of an addition: target row, +=, the signed factor, then the other row.
// Subtraction has no form of its own, so "R2 - 3R1" becomes a factor of -3.
constexpr const char* minus3R1 = "> R2 += -3 R1";
constexpr const char* swap12 = "> R1 <-> R2";
constexpr const char* halfR3 = "> R3 *= 1/2";

// Where a combination also scales its target, the scaling must come first. "R2 → 2R2 − 3R1" is R2
// *= 2 and then R2 += -3 R1; in the opposite order the -3 would be doubled to -6. Division turns
// into multiplication by the inverse, so "R3 / -0,5" gives the factor -2. In "R2 - 2,5R1, R3 + R1"
// the first comma has a digit after it and belongs to the number, while the second separates two
// operations.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptedNotation,
    ::testing::Values(
        // Adding a multiple of another row: one operation, however it is written.
        Accepted{"shorthand", "R2 - 3R1", minus3R1},
        Accepted{"plusNegativeStar", "R2 + -3*R1", minus3R1},
        Accepted{"arrowTypographic", "R2 → R2 − 3·R1", minus3R1},
        Accepted{"colonEquals", "R2 := R2 - 3 R1", minus3R1},
        Accepted{"asciiArrow", "R2 -> R2 - 3R1", minus3R1},
        Accepted{"equals", "R2 = R2 - 3R1", minus3R1},
        Accepted{"leftArrow", "R2 ← R2 - 3R1", minus3R1},
        Accepted{"asciiLeftArrow", "R2 <- R2 - 3R1", minus3R1},
        Accepted{"plusAssign", "R2 += -3R1", minus3R1},
        Accepted{"minusAssign", "R2 -= 3R1", minus3R1}, Accepted{"roman", "II − 3·I", minus3R1},
        Accepted{"parenthesisedRows", "(2) - 3(1)", minus3R1},
        Accepted{"lowerCase", "r2 - 3r1", minus3R1}, Accepted{"subscripts", "R₂ − 3R₁", minus3R1},
        Accepted{"underscores", "R_2 - 3R_1", minus3R1},
        Accepted{"timesSign", "R2 - 3×R1", minus3R1},
        Accepted{"dotOperator", "R2 - 3⋅R1", minus3R1}, Accepted{"enDash", "R2 – 3R1", minus3R1},
        Accepted{"explainForm", "> R2 += -3 R1", minus3R1},
        Accepted{"targetWrittenSecond", "R2 → -3R1 + R2", minus3R1},
        Accepted{"parenthesisedFactor", "R2 + (−3)R1", minus3R1},
        Accepted{"surroundingBlanks", "  R2 - 3R1\t", minus3R1},
        Accepted{"decimalComma", "R2 - 0,5R1", "> R2 += -1/2 R1"},
        Accepted{"decimalPoint", "R2 - 0.5R1", "> R2 += -1/2 R1", 3,
                 RowOpTextOptions{".", NumberBound::classic}},
        Accepted{"fraction", "R2 - 3/2 R1", "> R2 += -3/2 R1"},
        // A typed negative denominator keeps its sign there, as a cell does.
        Accepted{"signInDenominator", "R2 + 3/-2 R1", "> R2 += 3/-2 R1"},
        Accepted{"exponent", "R2 - 1e1 R1", "> R2 += -10 R1"},
        Accepted{"vulgarHalf", "R2 - ½R1", "> R2 += -1/2 R1"},
        Accepted{"vulgarTwoThirds", "R3 + ⅔ R2", "> R3 += 2/3 R2"},
        Accepted{"zeroMultiple", "R2 + 0R1", "> R2 += 0 R1"},
        Accepted{"twoDigitRows", "R12 - R10", "> R12 += -1 R10", 12},
        Accepted{"romanNinety", "XC - LXXXIX", "> R90 += -1 R89", 90},
        // Exchanges.
        Accepted{"exchangeAscii", "R1 <-> R2", swap12},
        Accepted{"exchangeArrow", "R1 ↔ R2", swap12}, Accepted{"exchangeRoman", "I ↔ II", swap12},
        Accepted{"exchangeParenthesised", "(1) <-> (2)", swap12},
        Accepted{"exchangeHarpoons", "R1 ⇄ R2", swap12},
        Accepted{"exchangeOrderKept", "R3 <-> R1", "> R3 <-> R1"},
        Accepted{"exchangeLongArrow", "R1 ⟷ R2", swap12},
        // Scaling.
        Accepted{"scaleTimes", "R3 * 1/2", halfR3}, Accepted{"scaleAssign", "R3 *= 1/2", halfR3},
        Accepted{"scaleFactorFirst", "1/2 R3", halfR3}, Accepted{"scaleDivide", "R3 / 2", halfR3},
        Accepted{"scaleDivideAssign", "R3 /= 2", halfR3},
        Accepted{"scaleArrowVulgar", "R3 → ½·R3", halfR3}, Accepted{"negate", "-R3", "> R3 *= -1"},
        Accepted{"negateTypographic", "−R3", "> R3 *= -1"},
        Accepted{"divideByNegativeDecimal", "R3 / -0,5", "> R3 *= -2"},
        Accepted{"parenthesisedNegativeFactor", "R3 * (-1/2)", "> R3 *= -1/2"},
        Accepted{"scaleByOneAsWritten", "R3 *= 1", "> R3 *= 1"},
        Accepted{"longArrowBullet", "R3 ⟶ R3 ∙ 2", "> R3 *= 2"},
        // A combination that also scales its own row: scale, then add.
        Accepted{"fractionFree", "R2 → 2R2 − 3R1", "> R2 *= 2 | > R2 += -3 R1"},
        Accepted{"fractionFreeBare", "2R2 - 3R1", "> R2 *= 2 | > R2 += -3 R1"},
        Accepted{"fractionFreeTargetSecond", "R2 → 3R1 + 2R2", "> R2 *= 2 | > R2 += 3 R1"},
        // Several operations of one step; a comma before a digit is a decimal comma.
        Accepted{"twoInOneStep", "R2 - 2R1, R3 + R1", "> R2 += -2 R1 | > R3 += 1 R1"},
        Accepted{"decimalCommaInAStep", "R2 - 2,5R1, R3 + R1", "> R2 += -5/2 R1 | > R3 += 1 R1"},
        // Without the bound, factors as large as cells may be.
        Accepted{"unboundedFactor", "R2 + 50000R1", "> R2 += 50000 R1", 3,
                 commaOptions(NumberBound::unbounded)},
        // Below zero the classic bound reaches further, as for a cell.
        Accepted{"negativeBeyondPositiveBound", "R2 - 50000R1", "> R2 += -50000 R1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that must be refused, with the exact place and reason. The place matters as much as the
// message, since it tells the student which character to look at.
struct Refused {
    const char* name;
    const char* text;
    // Counted from 1 over the comma-separated operations of the text, so an error after the first
    // comma is in operation 2.
    std::int32_t operation;
    // Counted from 1 within its own operation, after leading blanks, and in characters rather than
    // bytes. In "R1 ↔ R1" the second row is at column 6, although the arrow takes three bytes in
    // UTF-8.
    std::int32_t column;
    // Holds either one of the rowop constants or a text written out in the table, where the
    // message quotes the row number or the character that was typed.
    std::string message;
    std::int32_t rows = 3;
    RowOpTextOptions options = commaOptions();
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class RefusedNotation : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedNotation, NamesTheReasonAndWhere) {
    const Refused& c = GetParam();
    const auto read = parseRowOperation(c.text, c.rows, c.options);
    // Mirrors the accepted case: if the text was read after all, the failure shows which
    // operations it became.
    ASSERT_TRUE(std::holds_alternative<RowOpTextError>(read))
        << explained(std::get<std::vector<RowOp>>(read));
    // Operation, column and message are compared together, so the right message at the wrong place
    // still fails.
    EXPECT_EQ(std::get<RowOpTextError>(read), (RowOpTextError{c.operation, c.column, c.message}));
}

// The column points at the part that is wrong, not at the start of the text. In "R2 - 3*1" it is
// 8, the 1 that should name a row, not the 3 at column 6, which is a valid factor. When something
// is missing, the column is one past the last character: 5 for "R2 -" and 3 for "R2". Trailing
// blanks do not count, so "R3 *= " gives 6. The place also depends on the form: a zero factor is
// reported at column 1 in "R3 * 0" but at column 7 in "R3 *= 0".
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedNotation,
    ::testing::Values(
        Refused{"bareNumbers", "2 - 3*1", 1, 1, rowop::bareNumber},
        Refused{"bareNumbersExchanged", "1 <-> 2", 1, 1, rowop::bareNumber},
        Refused{"bareNumberAsOtherRow", "R2 - 3*1", 1, 8, rowop::bareNumber},
        Refused{"bareNumberAsExchangedRow", "R1 <-> 2", 1, 8, rowop::bareNumber},
        Refused{"constantAdded", "R2 - 3", 1, 6, rowop::bareNumber},
        Refused{"rowBeyondMatrix", "R4 - R1", 1, 1, "строки 4 нет: строки матрицы — с 1 по 3"},
        Refused{"rowZero", "R1 <-> R0", 1, 8, "строки 0 нет: строки матрицы — с 1 по 3"},
        Refused{"romanBeyondMatrix", "IV - I", 1, 1, "строки 4 нет: строки матрицы — с 1 по 3"},
        Refused{"oneRowMatrix", "R2 <-> R1", 1, 1, "строки 2 нет: в матрице одна строка", 1},
        Refused{"hugeRowNumber", "R99999999999 - R1", 1, 1,
                "строки с таким номером нет: строки матрицы — с 1 по 3"},
        Refused{"scaleByZero", "R3 * 0", 1, 1, rowop::scaleByZero},
        Refused{"scaleByZeroFirst", "0R3", 1, 1, rowop::scaleByZero},
        Refused{"scaleAssignZero", "R3 *= 0", 1, 7, rowop::scaleByZero},
        Refused{"ownRowDroppedByZero", "R2 → 0R2 + R1", 1, 6, rowop::scaleByZero},
        Refused{"divideByZero", "R3 / 0", 1, 6, rowop::divideByZero},
        Refused{"addToItself", "R2 + 2R2", 1, 6, rowop::addToItself},
        Refused{"addAssignToItself", "R2 += R2", 1, 7, rowop::addToItself},
        Refused{"threeRows", "R2 - 3R1 + R3", 1, 12, rowop::notElementary},
        Refused{"otherRowTwice", "R2 - R1 + R1", 1, 11, rowop::notElementary},
        Refused{"addAssignTwoRows", "R2 += 3R1 + R3", 1, 11, rowop::notElementary},
        Refused{"rowTimesRow", "R2 * R1", 1, 6, rowop::rowTimesRow},
        Refused{"rowTimesRowAssign", "R2 *= R1", 1, 7, rowop::rowTimesRow},
        Refused{"ownRowDropped", "R2 → 3R1", 1, 6, rowop::targetDropped},
        Refused{"columnsC", "C2 - C1", 1, 1, rowop::columnOperation},
        Refused{"columnsK", "K2 - K1", 1, 1, rowop::columnOperation},
        Refused{"columnsCyrillic", "К2 ↔ К1", 1, 1, rowop::columnOperation},
        Refused{"columnInARowOperation", "R2 - 3C1", 1, 7, rowop::columnOperation},
        Refused{"exchangeWithItself", "R1 ↔ R1", 1, 6, rowop::exchangeWithItself},
        Refused{"factorBeyondBound", "R2 + 50000R1", 1, 6, rowop::numberOutOfRange},
        Refused{"quotientBeyondBound", "R3 / 0,00001", 1, 6, rowop::numberOutOfRange},
        Refused{"tooManyPlaces", "R3 * 0,0000000001", 1, 6, rowop::numberOutOfRange},
        Refused{"exponentBeyondUnbounded", "R3 * 1e2000", 1, 6, rowop::numberOutOfRange, 3,
                commaOptions(NumberBound::unbounded)},
        Refused{"mixedNumber", "R2 - 2½R1", 1, 6, rowop::mixedNumber},
        Refused{"fractionDivisor", "R3 / 1/2", 1, 6, rowop::fractionDivisor},
        Refused{"badRoman", "IIII - I", 1, 1, rowop::badRoman},
        Refused{"romanBeyondNinety", "XCI - I", 1, 1, rowop::badRoman, 100},
        Refused{"unknownCharacter", "R2 # R1", 1, 4, "непонятный знак «#»"},
        Refused{"otherDecimalSeparator", "R2 - 0.5R1", 1, 7, "непонятный знак «.»"},
        Refused{"unknownWord", "x2 - R1", 1, 1, "непонятное слово «x»"},
        Refused{"letterWithoutNumber", "R - R1", 1, 2, rowop::expectedRow},
        Refused{"nothingAfterMinus", "R2 -", 1, 5, rowop::expectedRow},
        Refused{"rowAlone", "R2", 1, 3, rowop::expectedOperation},
        Refused{"twoRowsSideBySide", "R2 R1", 1, 4, rowop::expectedOperation},
        Refused{"sameValueAssigned", "R2 → R2", 1, 1, rowop::expectedOperation},
        Refused{"textAfterExchange", "R1 <-> R2 R3", 1, 11, rowop::trailingText},
        Refused{"factorMissing", "R3 *= ", 1, 6, rowop::expectedFactor},
        Refused{"empty", "", 1, 1, rowop::emptyOperation},
        Refused{"emptySecondOperation", "R2 - R1, ", 2, 1, rowop::emptyOperation},
        Refused{"errorInSecondOperation", "R2 - R1, R3 - R9", 2, 6,
                "строки 9 нет: строки матрицы — с 1 по 3"},
        // A byte that is not UTF-8 is one column, and named as the replacement character.
        Refused{"invalidUtf8", "R2 \xFF R1", 1, 4, "непонятный знак «\xEF\xBF\xBD»"}),
    [](const auto& info) { return std::string(info.param.name); });

// Semicolons and line ends separate steps, while a comma separates operations inside one step.
// Here the empty line, the line of blanks and the nothing after the last semicolon yield no step,
// which leaves three.
TEST(RowSteps, SplitAtSemicolonsAndLineEndsSkippingBlankSteps) {
    const auto read = parseRowSteps("R1 <-> R2; R2 - 3R1, R3 + R1\r\n\n  \nR3 * 1/2;", 3);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::vector<RowOp>>>(read));
    const auto& steps = std::get<std::vector<std::vector<RowOp>>>(read);
    // Stops before the indexing below if the split gave another number of steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(explained(steps[0]), swap12);
    // Both operations stay in one step, in the order they were written.
    EXPECT_EQ(explained(steps[1]), "> R2 += -3 R1 | > R3 += 1 R1");
    EXPECT_EQ(explained(steps[2]), halfR3);
}

TEST(RowSteps, ErrorsCountOperationsAcrossSteps) {
    // R1 <-> R2 is operation 1, the two of the second step 2 and 3, the bad one 4.
    const auto read = parseRowSteps("R1 <-> R2\n\nR2 - 3R1, R3 + R1; R3 * 0", 3);
    ASSERT_TRUE(std::holds_alternative<RowOpTextError>(read));
    // The operation number runs on through the whole text, but the column starts again with each
    // operation. The zero factor is therefore at column 1, just as when "R3 * 0" is read alone.
    EXPECT_EQ(std::get<RowOpTextError>(read), (RowOpTextError{4, 1, rowop::scaleByZero}));
}

// Blank input gives an empty list of steps here and is not an error, whereas parseRowOperation
// refuses an empty text with rowop::emptyOperation.
TEST(RowSteps, NoStepsAtAll) {
    const auto read = parseRowSteps(" \n;\n", 3);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::vector<RowOp>>>(read));
    EXPECT_TRUE(std::get<std::vector<std::vector<RowOp>>>(read).empty());
}

TEST(RowSteps, SplitStepKeepsEachOperationsText) {
    // The blanks around each operation are dropped and those inside it are kept. The comma in 2,5
    // does not split, because a digit follows it.
    EXPECT_EQ(splitStep(" R2 - 2,5R1,  R3 + R1 "),
              (std::vector<std::string>{"R2 - 2,5R1", "R3 + R1"}));
}

} // namespace
} // namespace korvalen

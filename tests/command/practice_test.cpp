// The student's own reduction: the program's operations replayed by hand give the
// program's very blocks; the verdict, the warnings, the hint and undo.
#include "command/echelon_verdict.h"
#include "command/operations.h"
#include "command/practice.h"
#include "command/reduction.h"
#include "command/row_operation_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalen {
namespace {

// Plays a student's session step by step and holds it against the automatic run on the same
// matrix. A typed step goes through the parser and then into the session, which adds one block to
// its chain; verdicts, warnings, hints and undo are read from that state, so the order of steps
// within a test matters. Typed rows count from 1, while RowOp and cell indices count from 0. A
// last group of cases checks the verdict on matrices to which no step was applied.
struct Collector : StepSink {
    std::vector<Step> steps;
    void step(const Step& s) override { steps.push_back(s); }
};

GridTexts gridOf(const std::vector<std::vector<std::string>>& rows) {
    // The first row sets the width, so the rows must be of equal length; at(0) throws on an empty
    // list.
    GridTexts grid(
        rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.at(0).size())});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    return grid;
}

std::vector<Step> runOf(const GridTexts& grid) {
    Collector sink;
    const auto outcome = reduce(grid, ReduceOptions{}, sink);
    // Checks only that the grid was not refused. It cannot be an ASSERT, since the function
    // returns a value.
    EXPECT_TRUE(std::holds_alternative<RunEnd>(outcome));
    return sink.steps;
}

PracticeSession sessionOf(const GridTexts& grid) {
    auto session = PracticeSession::fromTexts(grid, RowOpTextOptions{});
    // Throws because there is no session to return after a refusal. The std::move below then takes
    // the session out of the variant instead of copying it.
    if (!std::holds_alternative<PracticeSession>(session))
        throw std::runtime_error("the matrix was refused");
    return std::get<PracticeSession>(std::move(session));
}

// Reads and applies one step as the student types it.
void type(PracticeSession& session, const std::string& text) {
    const auto ops = parseRowOperation(text, session.rows());
    // A fatal failure leaves only this helper: the calling test goes on, with the step not
    // applied.
    ASSERT_TRUE(std::holds_alternative<std::vector<RowOp>>(ops)) << text;
    session.apply(std::get<std::vector<RowOp>>(ops));
}

struct Grid {
    const char* name;
    std::vector<std::vector<std::string>> rows;
};

void PrintTo(const Grid& g, std::ostream* os) {
    *os << g.name;
}

class ReplayedByHand : public ::testing::TestWithParam<Grid> {};

// Typing the program's own operations, as --explain prints them, block by block, gives
// the program's blocks: the same texts (sign places included), sizes and operations.
TEST_P(ReplayedByHand, GivesTheProgramsBlocks) {
    const GridTexts grid = gridOf(GetParam().rows);
    const std::vector<Step> run = runOf(grid);
    PracticeSession session = sessionOf(grid);
    // Starts at 1 because block 0 is the matrix itself and has no operations to type.
    for (std::size_t b = 1; b < run.size(); ++b) {
        std::string step;
        // The operations of a block are joined with commas into one step, since each step adds one
        // block and the chain must end as long as the run. substr(2) cuts the first two characters
        // of the explained line, which are not part of what is typed.
        for (const std::string& line : explainLines(run[b]))
            step += (step.empty() ? "" : ", ") + line.substr(2);
        type(session, step);
    }
    // Must hold before the loop below indexes both lists.
    ASSERT_EQ(session.chain().size(), run.size());
    for (std::size_t b = 0; b < run.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        EXPECT_EQ(session.chain()[b].rows, run[b].rows);
        EXPECT_EQ(session.chain()[b].cols, run[b].cols);
        EXPECT_EQ(session.chain()[b].cells, run[b].cells);
        EXPECT_EQ(session.chain()[b].ops, run[b].ops);
    }
    EXPECT_EQ(session.verdict().standing, Standing::reduced);
    EXPECT_TRUE(session.matchesAnswer());
    EXPECT_EQ(session.verdictLine(), "итог: главный ступенчатый вид; совпадает с ответом");
    // At the answer nothing is left to suggest, so the hint is empty.
    EXPECT_FALSE(session.hint().has_value());
}

// Each matrix forces something different: a 0 in the top left corner calls for an exchange, and a
// second row that is twice the first (1 2 3 and 2 4 6) ends as zeros.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplayedByHand,
    ::testing::Values(
        Grid{"systemWithFractions",
             {{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}}},
        Grid{"exchangeFirst", {{"0", "2", "1"}, {"1", "1", "1"}, {"2", "1", "-1"}}},
        // A typed negative denominator carries its sign through the row operations.
        Grid{"signInDenominator", {{"1/-2", "3"}, {"1", "4"}}},
        // Zero rows and columns around the values stay outside the printed blocks.
        Grid{"zeroBorder", {{"1", "2", "0"}, {"3", "4", ""}, {"", "", "0"}}},
        Grid{"rankDeficient", {{"1", "2", "3"}, {"2", "4", "6"}, {"1", "0", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Practice, FollowingTheHintsReachesTheAnswer) {
    const GridTexts grid =
        gridOf({{"0", "2", "4", "2"}, {"1", "1", "1", "6"}, {"2", "3", "-1", "5"}});
    PracticeSession session = sessionOf(grid);
    // The first hint is the first operation of the program's run.
    const std::vector<Step> run = runOf(grid);
    // Fatal, because the next line dereferences the hint.
    ASSERT_TRUE(session.hint().has_value());
    EXPECT_EQ(*session.hint(), run.at(1).ops.at(0));
    // The limit keeps hints that lead in a circle from hanging the test; the check after the loop
    // then fails, because a hint is still offered.
    for (int guard = 0; guard < 50; ++guard) {
        const std::optional<RowOp> next = session.hint();
        if (!next)
            break;
        // A hint applies: it is never a no-op the session refuses.
        session.apply({*next});
    }
    EXPECT_FALSE(session.hint().has_value());
    // The three rows are independent, so the full rank of 3 is expected.
    EXPECT_EQ(session.verdict(), (EchelonVerdict{Standing::reduced, 3}));
    EXPECT_TRUE(session.matchesAnswer());
}

TEST(Practice, VerdictAlongTheWay) {
    PracticeSession session =
        sessionOf(gridOf({{"1", "2", "3"}, {"2", "4", "7"}, {"1", "3", "3"}}));
    EXPECT_EQ(session.verdictLine(), "итог: матрица ещё не в ступенчатом виде");
    type(session, "R2 - 2R1, R3 - R1");
    // Rows 1 0 1 / 0 1 0 leading in columns 3 and 2: not yet in order.
    EXPECT_EQ(session.verdictLine(), "итог: матрица ещё не в ступенчатом виде");
    type(session, "R2 <-> R3");
    // The rows are now 1 2 3 / 0 1 0 / 0 0 1: the leads are in order, but the 2 and the 3 above
    // them keep the form from being reduced.
    EXPECT_EQ(session.verdictLine(), "итог: ступенчатый вид, ранг 3");
    // Both operations change row 1, the second working on the first one's result: 1 2 3 becomes 1
    // 0 3 and then 1 0 0.
    type(session, "R1 - 2R2, R1 - 3R3");
    EXPECT_EQ(session.verdictLine(), "итог: главный ступенчатый вид; совпадает с ответом");
}

TEST(Practice, WarnsWithoutRefusing) {
    PracticeSession session = sessionOf(gridOf({{"3", "1"}, {"1", "2"}, {"0", "0"}}));
    using Kind = PracticeWarning::Kind;
    // Column 1 has the 1 of row 2 ready, yet row 1 is made larger.
    EXPECT_EQ(session.apply({RowOp{RowOp::Kind::scale, 0, 0, 2, "2"}}),
              (std::vector<PracticeWarning>{{Kind::numbersGrew, 1, 0}}));
    // Taking it back: the matrix before the step before.
    EXPECT_EQ(session.apply({RowOp{RowOp::Kind::scale, 0, 0, mpq_class(1, 2), "1/2"}}),
              (std::vector<PracticeWarning>{{Kind::undoesPrevious, 0, 0}}));
    // Clearing with the 1 makes a 5 out of a 3, and is what the 1 is for.
    type(session, "R1 - 3R2");
    // warnings() keeps a list for each step, so back() belongs to the step just typed.
    EXPECT_TRUE(session.warnings().back().empty());
    // Row 1 now reads 0 −5 and row 3 is still zero, so the exchange lifts the zeros above both
    // nonzero rows.
    type(session, "R3 <-> R1");
    EXPECT_EQ(session.warnings().back(),
              (std::vector<PracticeWarning>{{Kind::zeroRowMovedUp, 0, 0}}));
    // The warning stores row 0, which the text shows as row 1.
    EXPECT_EQ(warningText(session.warnings().back()[0]),
              "нулевая строка поднята выше ненулевой (строка 1)");
    // A step that draws a warning still counts, and so does one that reverses the step before;
    // only undo shortens the chain.
    EXPECT_EQ(session.stepCount(), 4u);
}

TEST(Practice, UndoTakesBackTheLastStep) {
    PracticeSession session = sessionOf(gridOf({{"1", "2"}, {"3", "4"}}));
    type(session, "R2 - 3R1");
    // Taken before the next step so that the block can be compared once that step is undone.
    const std::vector<std::string> afterFirst = session.chain().back().cells;
    type(session, "R2 * -1/2");
    EXPECT_TRUE(session.undo());
    EXPECT_EQ(session.stepCount(), 1u);
    EXPECT_EQ(session.chain().back().cells, afterFirst);
    // R2 - 3R1 turned 3 4 into 0 −2, and the scaling made that 0 1; undoing the scaling brings the
    // −2 back.
    EXPECT_EQ(session.current().text(1, 1), "-2");
    EXPECT_TRUE(session.undo());
    EXPECT_TRUE(sameValues(session.current(), session.start()));
    // With no step left undo returns false, and the starting block stays in the chain.
    EXPECT_FALSE(session.undo());
    EXPECT_EQ(session.chain().size(), 1u);
}

TEST(Practice, AnExchangeBelowTheValuesWidensTheBlocks) {
    // The run prints rows 1 and 2 only; a nonzero row moved to row 3 must still show.
    PracticeSession session = sessionOf(gridOf({{"0", "0"}, {"1", "2"}, {"0", "0"}}));
    EXPECT_EQ(session.chain()[0].rows, 2);
    type(session, "R2 <-> R3");
    EXPECT_EQ(session.chain()[1].rows, 3);
    EXPECT_EQ(session.chain()[1].cell(2, 1), "2");
    // Goes back to the starting matrix, so the second exchange is judged apart from the widening
    // caused by the first.
    session.undo();
    type(session, "R1 <-> R2");
    // Only row 1 holds values now, yet the block keeps the two rows it started with: an exchange
    // upwards does not narrow it.
    EXPECT_EQ(session.chain()[1].rows, 2);
}

TEST(Practice, RefusesTheCellTheRunRefuses) {
    const GridTexts grid = gridOf({{"1", "x"}, {"50000", "2"}});
    Collector sink;
    const auto run = reduce(grid, ReduceOptions{}, sink);
    const auto session = PracticeSession::fromTexts(grid, RowOpTextOptions{});
    ASSERT_TRUE(std::holds_alternative<Refusal>(session));
    // The refusals are compared whole. std::get throws if the run accepted the grid, so that would
    // fail the test too.
    EXPECT_EQ(std::get<Refusal>(session), std::get<Refusal>(run));
}

TEST(Practice, RefusesOperationsTheReaderWouldRefuse) {
    PracticeSession session = sessionOf(gridOf({{"1", "2"}, {"3", "4"}}));
    EXPECT_THROW(session.apply({RowOp{RowOp::Kind::scale, 0, 0, 0, "0"}}), std::invalid_argument);
    EXPECT_THROW(session.apply({RowOp{RowOp::Kind::addMultiple, 1, 1, 2, "2"}}),
                 std::invalid_argument);
    // Row index 2 is out of range here: the matrix has two rows, 0 and 1.
    EXPECT_THROW(session.apply({RowOp{RowOp::Kind::exchange, 0, 2, 1, ""}}), std::invalid_argument);
    // The refused operations must leave no trace in the session.
    EXPECT_EQ(session.stepCount(), 0u);
}

struct StandingCase {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    // The rank is given only for an echelon matrix. notEchelon goes with 0 even where the true
    // rank is higher, as for 0 1 / 1 0, whose rank is 2.
    EchelonVerdict verdict;
};

void PrintTo(const StandingCase& s, std::ostream* os) {
    *os << s.name;
}

class Verdict : public ::testing::TestWithParam<StandingCase> {};

TEST_P(Verdict, OfTheMatrix) {
    // With no step applied, current() is the starting matrix, so the verdict concerns the texts of
    // the case itself.
    const PracticeSession session = sessionOf(gridOf(GetParam().rows));
    EXPECT_EQ(echelonVerdict(session.current()), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Verdict,
    ::testing::Values(
        StandingCase{"zeroMatrix", {{"0", "0"}, {"0", "0"}}, {Standing::reduced, 0}},
        StandingCase{"identity", {{"1", "0"}, {"0", "1"}}, {Standing::reduced, 2}},
        StandingCase{
            "reducedWithFreeColumn", {{"1", "2", "0"}, {"0", "0", "1"}}, {Standing::reduced, 2}},
        StandingCase{"leadingTwo", {{"2", "0"}, {"0", "1"}}, {Standing::echelon, 2}},
        StandingCase{"valueAboveALead", {{"1", "3"}, {"0", "1"}}, {Standing::echelon, 2}},
        StandingCase{"zeroRowLast", {{"1", "3"}, {"0", "0"}}, {Standing::reduced, 1}},
        StandingCase{"zeroRowFirst", {{"0", "0"}, {"1", "3"}}, {Standing::notEchelon, 0}},
        StandingCase{"leadsInOneColumn", {{"1", "3"}, {"2", "1"}}, {Standing::notEchelon, 0}},
        StandingCase{"leadsOutOfOrder", {{"0", "1"}, {"1", "0"}}, {Standing::notEchelon, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verdict, Lines) {
    // The flag says whether the matrix matches the answer. The rank is printed for the echelon
    // form, while the reduced line reports the match instead.
    EXPECT_EQ(verdictLine({Standing::echelon, 2}, false), "итог: ступенчатый вид, ранг 2");
    EXPECT_EQ(verdictLine({Standing::reduced, 2}, true),
              "итог: главный ступенчатый вид; совпадает с ответом");
    EXPECT_EQ(verdictLine({Standing::notEchelon, 0}, false),
              "итог: матрица ещё не в ступенчатом виде");
}

} // namespace
} // namespace korvalen

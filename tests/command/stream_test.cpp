// The stream of printed blocks: their row operations, pivots, the operations' lines,
// the run control, and the refusal with its cell.
#include "command/memory_budget.h"
#include "command/messages.h"
#include "command/operations.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "tests/display_value.h"
#include "tests/report_lines.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <regex>
#include <stdexcept>

namespace korvalen {
namespace {

// Copies the blocks as they arrive, so a test can compare them with one another after the run has
// ended.
struct Collector : StepSink {
    std::vector<Step> steps;
    void step(const Step& s) override { steps.push_back(s); }
};

// The width is taken from the first row, so the other rows must not be longer; an empty list makes
// at(0) throw.
GridTexts gridOf(const std::vector<std::vector<std::string>>& rows) {
    GridTexts grid(
        rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.at(0).size())});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    return grid;
}

// Runs the reduction and returns the blocks it streamed, checking on the way how the run ended.
// GoogleTest's ASSERT macros need a void function, so the outcome is tested with EXPECT and then
// guarded by an if: std::get on a refusal would throw.
std::vector<Step> stepsOf(const GridTexts& grid, RunEnd expectedEnd = RunEnd::finished,
                          RunControl* control = nullptr) {
    Collector sink;
    ReduceOptions options;
    options.control = control;
    const auto outcome = reduce(grid, options, sink);
    EXPECT_TRUE(std::holds_alternative<RunEnd>(outcome));
    if (std::holds_alternative<RunEnd>(outcome)) {
        EXPECT_EQ(std::get<RunEnd>(outcome), expectedEnd);
    }
    return sink.steps;
}

using Values = std::vector<std::vector<mpq_class>>;

// Turns the texts of a block into exact rationals, so that blocks are compared by value and 1/-2
// equals -1/2.
Values valuesOf(const Step& step) {
    Values v(static_cast<std::size_t>(step.rows), std::vector<mpq_class>(step.cols));
    for (std::int32_t r = 0; r < step.rows; ++r)
        for (std::int32_t c = 0; c < step.cols; ++c)
            v[r][c] = testing::displayValue(step.cell(r, c));
    return v;
}

// Replays the printed lines of the operations, as a reader of --explain would.
void replay(const std::vector<std::string>& lines, Values& m) {
    // Rows are numbered from 1 in the printed lines, so 1 is taken off each captured number below.
    // The factor's pattern admits a minus sign in the denominator as well, as in 3/-2. The
    // expressions are static because replay runs once for each later block of 500 grids, and
    // building a regex is slow.
    static const std::regex exchange(R"(> R(\d+) <-> R(\d+))");
    static const std::regex add(R"(> R(\d+) \+= (-?\d+(?:/-?\d+)?) R(\d+))");
    static const std::regex scale(R"(> R(\d+) \*= (-?\d+(?:/-?\d+)?))");
    for (const std::string& line : lines) {
        std::smatch g;
        if (std::regex_match(line, g, exchange)) {
            const auto a = std::stoul(g[1]) - 1, b = std::stoul(g[2]) - 1;
            ASSERT_LT(a, m.size());
            ASSERT_LT(b, m.size());
            ASSERT_NE(a, b) << "an exchange of a row with itself is listed";
            std::swap(m[a], m[b]);
        } else if (std::regex_match(line, g, add)) {
            // Group 1 is the row that changes, group 2 the factor and group 3 the row that is
            // added. For "> R2 += -3 R1" that gives dst 1 and src 0.
            const auto dst = std::stoul(g[1]) - 1, src = std::stoul(g[3]) - 1;
            ASSERT_LT(dst, m.size());
            ASSERT_LT(src, m.size());
            const mpq_class k = testing::displayValue(g[2].str());
            ASSERT_NE(k, 0) << "an addend with factor 0 is listed: " << line;
            // The matrix is changed in place, so each line works on what the lines before it left.
            // The order of the lines is therefore part of what is tested.
            for (std::size_t c = 0; c < m[dst].size(); ++c)
                m[dst][c] += k * m[src][c];
        } else if (std::regex_match(line, g, scale)) {
            const auto row = std::stoul(g[1]) - 1;
            ASSERT_LT(row, m.size());
            const mpq_class k = testing::displayValue(g[2].str());
            ASSERT_NE(g[2], "1") << "a scale by 1 is listed";
            for (auto& v : m[row])
                v *= k;
        } else {
            // This leaves replay only, not the calling test, which goes on to compare the
            // half-replayed matrix and reports that too.
            FAIL() << "not an operation line: '" << line << "'";
        }
    }
}

// An integer, a fraction (its denominator typed negative now and then), a decimal
// or an empty cell.
std::string randomCell(std::mt19937& rng) {
    // Of ten equally likely kinds, one is an empty cell, one a fraction with the minus sign in the
    // denominator, one an ordinary fraction and one a decimal with a comma; the other six are
    // integers. Fractions are not reduced, so 4/-6 and 0/3 can occur, but a denominator is at
    // least 1 in size.
    std::uniform_int_distribution<int> small(-9, 9), kind(0, 9), den(1, 9);
    switch (kind(rng)) {
    case 0:
        return "";
    case 1:
        return std::to_string(small(rng)) + "/-" + std::to_string(den(rng));
    case 2:
        return std::to_string(small(rng)) + "/" + std::to_string(den(rng));
    case 3:
        return std::to_string(small(rng)) + ",5";
    default:
        return std::to_string(small(rng));
    }
}

// Draws a grid of 1 to 7 rows and columns, then spoils some of them on purpose: about three in ten
// get a zero row, four in ten of those with several rows a repeated one, and one in ten is emptied
// altogether. The emptying comes last, so it overrides the other two.
GridTexts randomGrid(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 7), pick(0, 9);
    const int rows = size(rng), cols = size(rng);
    std::vector<std::vector<std::string>> t(rows, std::vector<std::string>(cols));
    for (auto& row : t)
        for (auto& cell : row)
            cell = randomCell(rng);
    if (pick(rng) < 3) // a zero row
        for (auto& cell : t[rng() % rows])
            cell = "0";
    // Both indices are drawn independently and may be the same, in which case the grid stays as it
    // was.
    if (rows > 1 && pick(rng) < 4) // a row repeated: rank-deficient
        t[rng() % rows] = t[rng() % rows];
    if (pick(rng) < 1) // all zero
        for (auto& row : t)
            for (auto& cell : row)
                cell = "";
    return gridOf(t);
}

TEST(Stream, ReplayingTheOperationsOfEachBlockOnTheOneBeforeGivesIt) {
    std::mt19937 rng(8);
    // These tallies guard the test itself: if the random grids stopped producing some kind of
    // operation, the comparisons would still pass, but the checks after the loop would fail.
    int negativeDenominators = 0, exchanges = 0, scales = 0, adds = 0;
    for (int n = 0; n < 500; ++n) {
        const GridTexts grid = randomGrid(rng);
        SCOPED_TRACE("grid " + std::to_string(n));
        const std::vector<Step> steps = stepsOf(grid);
        // Holds for a grid of empty cells too: at least one block is streamed, and front() below
        // relies on it.
        ASSERT_FALSE(steps.empty());
        EXPECT_TRUE(steps.front().ops.empty());
        for (std::size_t k = 1; k < steps.size(); ++k) {
            SCOPED_TRACE("block " + std::to_string(k));
            EXPECT_FALSE(steps[k].ops.empty()) << "a block differs from the one before";
            // The replay starts from the previous block as printed, not from the result of the
            // last replay, so a wrong block does not carry its error into all the later ones.
            Values m = valuesOf(steps[k - 1]);
            replay(explainLines(steps[k]), m);
            EXPECT_EQ(m, valuesOf(steps[k]));
            for (const RowOp& op : steps[k].ops) {
                negativeDenominators += op.factorText.find("/-") != std::string::npos;
                exchanges += op.kind == RowOp::Kind::exchange;
                scales += op.kind == RowOp::Kind::scale;
                adds += op.kind == RowOp::Kind::addMultiple;
                // The text of a factor may keep its sign in the denominator while the number is
                // canonical, so the two are compared as values. Exchanges are left out because
                // they have no factor to show.
                if (op.kind != RowOp::Kind::exchange) {
                    EXPECT_EQ(testing::displayValue(op.factorText), op.factor);
                }
            }
        }
    }
    EXPECT_GT(negativeDenominators, 0);
    EXPECT_GT(exchanges, 0);
    EXPECT_GT(scales, 0);
    EXPECT_GT(adds, 0);
}

// A sink that reads no operations gets the same blocks and pivots, only without them.
struct BlocksOnly : Collector {
    // Collector receives operations without overriding this, so the answer here is the only
    // difference between the two sinks.
    bool wantsOperations() const override { return false; }
};

TEST(Stream, ASinkThatReadsNoOperationsGetsTheSameBlocksWithoutThem) {
    std::mt19937 rng(9);
    for (int n = 0; n < 100; ++n) {
        const GridTexts grid = randomGrid(rng);
        SCOPED_TRACE("grid " + std::to_string(n));
        Collector all;
        BlocksOnly blocks;
        // Were the grid refused, std::get would throw and end the test before the blocks are
        // compared.
        ASSERT_EQ(std::get<RunEnd>(reduce(grid, ReduceOptions{}, all)), RunEnd::finished);
        ASSERT_EQ(std::get<RunEnd>(reduce(grid, ReduceOptions{}, blocks)), RunEnd::finished);
        ASSERT_EQ(all.steps.size(), blocks.steps.size());
        for (std::size_t k = 0; k < all.steps.size(); ++k) {
            EXPECT_EQ(blocks.steps[k].cells, all.steps[k].cells);
            EXPECT_EQ(blocks.steps[k].pivots, all.steps[k].pivots);
            EXPECT_TRUE(blocks.steps[k].ops.empty());
        }
    }
}

TEST(Stream, OnlyTheWritersThatShowOperationsAskForThem) {
    const auto ignore = [](const std::string&) {};
    // Without the second argument the writer leaves out operation lines and so does not ask for
    // operations. The callback is never run here; it only satisfies the constructor.
    EXPECT_FALSE(ReportWriter(ignore).wantsOperations());
    EXPECT_TRUE(ReportWriter(ignore, true).wantsOperations());
}

TEST(Stream, TwoByTwoExampleHasItsOperationsAndPivots) {
    const auto steps = stepsOf(gridOf({{"1", "2"}, {"3", "4"}}));
    ASSERT_EQ(steps.size(), 4u);
    // Taking 3 times (1 2) from (3 4) leaves (0 -2). Pivots are given as zero-based row and
    // column, while the lines count rows from 1.
    EXPECT_EQ(explainLines(steps[1]), std::vector<std::string>{"> R2 += -3 R1"});
    EXPECT_EQ(steps[1].pivots, (std::vector<Pivot>{{0, 0}}));
    // The equal forward step 2 and the normalisation make one block.
    EXPECT_EQ(explainLines(steps[2]), std::vector<std::string>{"> R2 *= -1/2"});
    // The merged block keeps the pivots of both parts: (1,1) from the forward step, then (0,0) and
    // (1,1) from the normalisation. Only R2 has an operation, since the pivot of R1 is already 1
    // and a scale by 1 is not listed.
    EXPECT_EQ(steps[2].pivots, (std::vector<Pivot>{{1, 1}, {0, 0}, {1, 1}}));
    EXPECT_EQ(explainLines(steps[3]), std::vector<std::string>{"> R1 += -2 R2"});
    EXPECT_EQ(steps[3].pivots, (std::vector<Pivot>{{1, 1}}));
    for (const Step& s : steps) {
        EXPECT_EQ(s.rows, 2);
        EXPECT_EQ(s.cols, 2);
    }
    EXPECT_EQ(steps[3].cells, (std::vector<std::string>{"1", "0", "0", "1"}));
}

TEST(Stream, ExchangesAndTheBlocksAreInsideTheExtent) {
    // Rows (0, 2, 4), (1, 1, 1) in a 4 x 5 grid.
    std::vector<std::vector<std::string>> t(4, std::vector<std::string>(5));
    // Rows 3 and 4 stay empty, as do the last two columns. The zero at the start of the first row
    // forces the exchange checked below.
    t[0] = {"0", "2", "4", "", ""};
    t[1] = {"1", "1", "1", "", ""};
    const auto steps = stepsOf(gridOf(t));
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(explainLines(steps[1]), std::vector<std::string>{"> R1 <-> R2"});
    for (const Step& s : steps) {
        EXPECT_EQ(s.rows, 2);
        EXPECT_EQ(s.cols, 3);
        // Two rows of three cells, stored row after row: the empty border of the grid is not part
        // of a block.
        EXPECT_EQ(s.cells.size(), 6u);
    }
}

TEST(Stream, ATypedNegativeDenominatorShowsInTheFactor) {
    // 1/-2 is the leading entry: normalising scales by 2/-1, not -2.
    const auto steps = stepsOf(gridOf({{"1/-2", "1"}}));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].cells, (std::vector<std::string>{"1/-2", "1"}));
    EXPECT_EQ(explainLines(steps[1]), std::vector<std::string>{"> R1 *= 2/-1"});
    // The number is canonical, -2, while the text keeps the typed place of the sign, 2/-1.
    // Multiplying the second cell, 1, by that factor gives 2/-1 in the same way.
    EXPECT_EQ(steps[1].ops.at(0).factor, -2);
    EXPECT_EQ(steps[1].cells, (std::vector<std::string>{"1", "2/-1"}));
}

TEST(Stream, AStopBeforeTheFirstOperationEndsWithTheMatrixAsEntered) {
    RunControl control;
    // The flag is up before the run starts, yet the matrix as entered is still streamed; a
    // cancelled run therefore has one block here and not none.
    control.stop = true;
    const auto steps = stepsOf(gridOf({{"1", "2"}, {"3", "4"}}), RunEnd::cancelled, &control);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].cells, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(Stream, ProgressEndsWithEveryStepDone) {
    RunControl control;
    stepsOf(gridOf({{"1", "2"}, {"3", "4"}}), RunEnd::finished, &control);
    // Without this check the next one would also pass for a run that never set its counters, both
    // being 0.
    EXPECT_GT(control.total.load(), 0);
    EXPECT_EQ(control.done.load(), control.total.load());
}

TEST(Stream, ARefusalNamesTheFirstRefusedCellAndStreamsNothing) {
    Collector sink;
    const auto outcome = reduce(gridOf({{"1", "abc"}, {"99999", "x"}}), ReduceOptions{}, sink);
    ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
    // The position is zero-based and the text is the one typed: 99999 in row 1, column 0, not the
    // "abc" in the row above.
    EXPECT_EQ(std::get<Refusal>(outcome), (Refusal{messages::numberOutOfRange, 1, 0, "99999"}));
    EXPECT_TRUE(sink.steps.empty());
}

TEST(Stream, FailuresMapToTheSystemsMessages) {
    // EXPECT_STREQ compares the characters, not the pointers. EConvertError and EAbort share one
    // message, while a plain Exception gets the one for a number out of range.
    EXPECT_STREQ(messages::forFailure(EConvertError("x")), messages::badInput);
    EXPECT_STREQ(messages::forFailure(EAbort()), messages::badInput);
    EXPECT_STREQ(messages::forFailure(Exception("ovfl")), messages::numberOutOfRange);
}

TEST(Stream, TheReportWriterWritesWhatTheReportIs) {
    const GridTexts grid = gridOf({{"2", "4", "6"}, {"1", "2", "3"}, {"3", "1", "2"}});
    std::vector<std::string> withOps;
    // The callback keeps a reference to withOps, so that vector has to outlive the writer.
    ReportWriter writer([&](const std::string& l) { withOps.push_back(l); }, true);
    reduce(grid, ReduceOptions{}, writer);
    // Without the operation lines it is the report line for line.
    std::vector<std::string> plain;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const auto& l : withOps)
        if (l.rfind("> ", 0) != 0)
            plain.push_back(l);
    EXPECT_EQ(plain, reportLines(grid));
    // Shows that operation lines were really written; otherwise the filter above would have
    // removed nothing and proved nothing.
    EXPECT_NE(plain.size(), withOps.size());
    EXPECT_EQ(withOps.at(1), "2 ,       4 ,       6      ") << "no operations before block 1";
}

struct ExplainRow {
    const char* name;
    RowOp op;
    const char* line;
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const ExplainRow& row, std::ostream* os) {
    *os << row.name;
}

class ExplainLine : public ::testing::TestWithParam<ExplainRow> {};

// The line is built from factorText and not from factor: in sign_in_denominator the number is
// -3/2, but 3/-2 is what has to appear.
TEST_P(ExplainLine, IsWrittenAsTheSheetSays) {
    EXPECT_EQ(explainLine(GetParam().op), GetParam().line);
}

// Row indices in a RowOp start at 0, so index 9 prints as R10. The operations that scale a row
// name it as both target and source.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExplainLine,
    ::testing::Values(
        ExplainRow{"exchange", {RowOp::Kind::exchange, 1, 2, 1, ""}, "> R2 <-> R3"},
        ExplainRow{"add_multiple",
                   {RowOp::Kind::addMultiple, 2, 0, mpq_class(-3, 2), "-3/2"},
                   "> R3 += -3/2 R1"},
        ExplainRow{"scale", {RowOp::Kind::scale, 0, 0, mpq_class(1, 5), "1/5"}, "> R1 *= 1/5"},
        ExplainRow{"sign_in_denominator",
                   {RowOp::Kind::addMultiple, 0, 1, mpq_class(-3, 2), "3/-2"},
                   "> R1 += 3/-2 R2"},
        ExplainRow{"row_ten", {RowOp::Kind::scale, 9, 9, 7, "7"}, "> R10 *= 7"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

// Fills an n by n grid with integers from -99 to 99. The seed is n itself, so two calls with the
// same size give the same grid.
GridTexts bigGrid(int n) {
    GridTexts grid(rasm{n, n});
    std::mt19937 rng(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            grid.text(r, c) = std::to_string(static_cast<int>(rng() % 199) - 99);
    return grid;
}

// What a finished run hands its caller of its first and last blocks: the last block's
// texts and values taken from the matrix (all at once when the block is the whole
// matrix, cell by cell when trailing zeros are not printed), the first block's values
// in as many columns as asked for.
struct HandOverCase {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    // How many columns of the first block's values to ask for; 0 asks for all that are printed.
    std::int32_t enteredColumns;
};

class RunHandsOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(RunHandsOver, TheLastBlockAsPrintedAndTheFirstValues) {
    const GridTexts grid = gridOf(GetParam().rows);
    Collector sink;
    ReduceOptions options;
    ExactBlock entered, last;
    std::vector<std::string> lastTexts;
    // The run writes its results through these pointers, so the three objects must live until
    // reduce returns.
    options.enteredValues = &entered;
    options.lastValues = &last;
    options.lastTexts = &lastTexts;
    options.enteredColumns = GetParam().enteredColumns;
    ASSERT_EQ(std::get<RunEnd>(reduce(grid, options, sink)), RunEnd::finished);
    const Step& final = sink.steps.back();
    // The texts are expected in the same order as the cells of a step, row after row.
    EXPECT_EQ(lastTexts, final.cells);
    ASSERT_EQ(last.rows(), final.rows);
    ASSERT_EQ(last.cols(), final.cols);
    for (std::int32_t r = 0; r < final.rows; ++r)
        for (std::int32_t c = 0; c < final.cols; ++c)
            EXPECT_EQ(last.at(r, c), testing::displayValue(final.cell(r, c))) << r << ", " << c;
    const Step& first = sink.steps.front();
    // A request beyond the printed width is cut down to it: 5 columns asked of a block of 2 give
    // 2, while 2 asked of 4 give 2 and 0 gives the full width.
    const std::int32_t columns = GetParam().enteredColumns > 0
                                     ? std::min(first.cols, GetParam().enteredColumns)
                                     : first.cols;
    ASSERT_EQ(entered.rows(), first.rows);
    ASSERT_EQ(entered.cols(), columns);
    for (std::int32_t r = 0; r < first.rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            EXPECT_EQ(entered.at(r, c), testing::displayValue(first.cell(r, c))) << r << ", " << c;
}

// TrailingZerosNotPrinted is a 3 x 3 grid whose last row and column are zero, so its blocks are 2
// x 2. LeftHalfOfAI places a 2 x 2 matrix beside the identity and asks for the first two columns,
// the matrix alone.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunHandsOver,
    ::testing::Values(HandOverCase{"WholeMatrix", {{"2", "4"}, {"1", "3"}}, 0},
                      HandOverCase{"TrailingZerosNotPrinted",
                                   {{"1", "2", "0"}, {"3", "4", "0"}, {"0", "0", "0"}},
                                   0},
                      HandOverCase{"TypedSignInTheDenominator", {{"1/-2", "3"}, {"2", "5"}}, 0},
                      HandOverCase{"IntegerRows",
                                   {{"3", "-1", "4", "1", "-5"},
                                    {"9", "2", "-6", "5", "3"},
                                    {"5", "8", "9", "-7", "9"},
                                    {"3", "2", "3", "8", "-4"}},
                                   0},
                      HandOverCase{"LeftHalfOfAI", {{"2", "1", "1", "0"}, {"5", "3", "0", "1"}}, 2},
                      HandOverCase{"MoreColumnsAskedThanPrinted", {{"1", "2"}, {"3", "4"}}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryBudget, ASmallBudgetEndsTheRunWithTheBlocksSoFar) {
    const GridTexts grid = bigGrid(40);
    RunControl control;
    Collector sink;
    ReduceOptions options;
    options.memoryLimit = 50'000;
    options.control = &control;
    const auto outcome = reduce(grid, options, sink);
    ASSERT_TRUE(std::holds_alternative<RunEnd>(outcome));
    EXPECT_EQ(std::get<RunEnd>(outcome), RunEnd::outOfMemory);
    // The budget uses the same flag a caller raises to cancel, so the flag alone does not tell why
    // a run ended; the returned RunEnd does.
    EXPECT_TRUE(control.stop.load()) << "the budget raises the stop flag";
    ASSERT_GE(sink.steps.size(), 1u);
    EXPECT_EQ(sink.steps[0].cell(0, 0), grid.text(0, 0));
    // What came is a correct beginning of the whole report.
    const std::vector<Step> whole = stepsOf(grid);
    // The run has to be cut short for the test to mean something, and this also keeps whole[k]
    // within bounds in the loop.
    ASSERT_LT(sink.steps.size(), whole.size());
    for (std::size_t k = 0; k < sink.steps.size(); ++k)
        EXPECT_EQ(sink.steps[k].cells, whole[k].cells) << "block " << k;
}

TEST(MemoryBudget, ABudgetThatSufficesChangesNothing) {
    const GridTexts grid = bigGrid(8);
    Collector sink;
    ReduceOptions options;
    options.memoryLimit = 64'000'000;
    EXPECT_EQ(std::get<RunEnd>(reduce(grid, options, sink)), RunEnd::finished);
    // Only the number of blocks is compared with that of a run without a limit, not their cells.
    EXPECT_EQ(sink.steps.size(), stepsOf(grid).size());
    EXPECT_GT(MemoryBudget::defaultLimit(), 0u);
}

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

// A long column: the extent is kept, not rescanned, so this is quick; three blocks.
TEST(LongColumn, OneHundredThousandRowsReduce) {
    // static lets the local struct below refer to n; a local class cannot use an automatic
    // variable of its function in this way.
    static constexpr std::int32_t n = 100'000;
    GridTexts grid(rasm{n, 1});
    // The divisor runs from 1 to 5 and is never 0. Besides the plain "0" cells, each row with r %
    // 7 == 3 gets a zero numerator, such as 0/1.
    for (std::int32_t r = 0; r < n; ++r)
        grid.text(r, 0) =
            r % 10 == 3 ? "0" : std::to_string(r % 7 - 3) + "/" + std::to_string(r % 5 + 1);
    // Replaces the -3/1 the loop wrote, so that the first pivot is 2 and sits in the first row,
    // with no exchange needed.
    grid.text(0, 0) = "2";
    // Keeps a few figures per block instead of copying 100,000 texts each time. nonzeroInLast
    // starts again at 0 with every block, so after the run it describes the last one.
    struct Counting : StepSink {
        std::vector<std::string> firstCells;
        std::size_t nonzeroInLast = 0, blocks = 0;
        void step(const Step& s) override {
            ++blocks;
            firstCells.push_back(s.cells.at(0));
            nonzeroInLast = 0;
            for (const std::string& t : s.cells)
                nonzeroInLast += t != "0";
            EXPECT_EQ(s.rows, n);
            EXPECT_EQ(s.cols, 1);
        }
    } sink;
    EXPECT_EQ(std::get<RunEnd>(reduce(grid, ReduceOptions{}, sink)), RunEnd::finished);
    EXPECT_EQ(sink.blocks, 3u);
    // The first cell is 2 in the matrix as entered, still 2 once the rows below are cleared, and 1
    // after its row is scaled by 1/2.
    EXPECT_EQ(sink.firstCells, (std::vector<std::string>{"2", "2", "1"}));
    EXPECT_EQ(sink.nonzeroInLast, 1u);
}

// ctest runs each test in a process of its own, so here no budget has been made yet:
// GMP's functions count from the start, not from the first reduction.
TEST(MemoryBudget, GmpIsCountedFromTheStartAndOnlyOnce) {
    // The checks use differences from this figure, because the process may already hold counted
    // memory.
    const std::int64_t before = MemoryBudget::bytesHeld();
    mpz_t big;
    mpz_init(big);
    mpz_ui_pow_ui(big, 2, 1'000'000); // 15 626 limbs, 125 008 bytes
    EXPECT_GE(MemoryBudget::bytesHeld() - before, 125'000);
    // The upper bound is what catches double counting: 125 008 bytes counted twice make 250 016,
    // just over it.
    EXPECT_LT(MemoryBudget::bytesHeld() - before, 250'000);
    mpz_clear(big);
    EXPECT_LT(MemoryBudget::bytesHeld() - before, 1'000);

    // Installing again while ours are in front must not count each block twice.
    MemoryBudget::installCounting();
    // A fresh baseline, so that the little still held from the first round does not enter the
    // second measurement.
    const std::int64_t again = MemoryBudget::bytesHeld();
    mpz_init(big);
    mpz_ui_pow_ui(big, 2, 1'000'000);
    EXPECT_GE(MemoryBudget::bytesHeld() - again, 125'000);
    EXPECT_LT(MemoryBudget::bytesHeld() - again, 250'000);
    mpz_clear(big);
}

// A report that is not the whole one never comes back as lines.
TEST(ReportLines, ThrowsUnlessTheRunFinished) {
    // Here reduce ends in a Refusal instead of a RunEnd; the limit below gives the other kind of
    // unfinished run, one that has already streamed some blocks.
    EXPECT_THROW(reportLines(gridOf({{"1", "abc"}, {"99999", "x"}})), std::runtime_error)
        << "a refused entry";
    ReduceOptions options;
    options.memoryLimit = 50'000;
    // The same grid and limit as in ASmallBudgetEndsTheRunWithTheBlocksSoFar, where the run ends
    // as outOfMemory.
    EXPECT_THROW(reportLines(bigGrid(40), options), std::runtime_error) << "out of memory";
    EXPECT_FALSE(reportLines(bigGrid(4)).empty()) << "a finished run gives its lines";
}

} // namespace
} // namespace korvalen

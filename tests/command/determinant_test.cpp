// The determinant from a stream's exchanges and scale factors, and the status bar's
// summary, against an independent elimination.
#include "command/result_summary.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using testing::QMatrix;
using testing::valuesOf;

// The determinant is written out by hand in det, and summary is the full status bar text for the
// same matrix.
struct Case {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    // Must be in lowest terms: mpq_class does not reduce a fraction read from a string, and its
    // comparison expects reduced values.
    const char* det;
    const char* summary;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Determinant : public ::testing::TestWithParam<Case> {};

// The expected value is checked against both the stream's determinant and the independent
// elimination, so a wrong table entry shows up as two failures.
TEST_P(Determinant, FromTheStream) {
    const QMatrix a = valuesOf(GetParam().rows);
    const auto steps = testing::referenceStream(a);
    const auto n = static_cast<std::int32_t>(a.size());
    const ExactBlock last = testing::lastValuesOf(steps);
    EXPECT_EQ(determinant(steps, last, n), mpq_class(GetParam().det));
    EXPECT_EQ(testing::referenceDeterminant(a), mpq_class(GetParam().det));
    EXPECT_EQ(resultSummary(steps, last, rasm{n, n}), GetParam().summary);
}

// By hand: twoByTwo is 1*4 - 2*3 = -2 and fractions is 1/10 - 1/12 = 1/60. twoExchanges is a cycle
// of three rows, an even permutation, hence +1. In singular the first row is twice the second,
// which leaves rank 2.
INSTANTIATE_TEST_SUITE_P(
    Matrices, Determinant,
    ::testing::Values(
        Case{"oneByOne", {{"5"}}, "5", "ранг 1; det = 5"},
        Case{"zeroOneByOne", {{"0"}}, "0", "ранг 0; det = 0"},
        Case{"twoByTwo", {{"1", "2"}, {"3", "4"}}, "-2", "ранг 2; det = -2"},
        // One exchange, no scaling: the sign alone.
        Case{"permutation", {{"0", "1"}, {"1", "0"}}, "-1", "ранг 2; det = -1"},
        Case{"twoExchanges",
             {{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}},
             "1",
             "ранг 3; det = 1"},
        Case{"fractions", {{"1/2", "1/3"}, {"1/4", "1/5"}}, "1/60", "ранг 2; det = 1/60"},
        Case{"negativeFraction", {{"-2/3"}}, "-2/3", "ранг 1; det = -2/3"},
        Case{"singular",
             {{"2", "4", "6"}, {"1", "2", "3"}, {"3", "1", "2"}},
             "0",
             "ранг 2; det = 0"},
        Case{"zeroRowInside", {{"1", "2"}, {"0", "0"}}, "0", "ранг 1; det = 0"},
        Case{"zeroColumnInside", {{"0", "2"}, {"0", "3"}}, "0", "ранг 1; det = 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes run through 1 to 6 in turn. The stream here is the reference one, so a failure points at
// determinant() rather than at the program's own reduction.
TEST(Determinant, RandomSquareGridsAgreeWithAnIndependentElimination) {
    std::mt19937 rng(20261222);
    int singular = 0;
    for (int i = 0; i < 400; ++i) {
        const std::size_t n = 1 + static_cast<std::size_t>(i % 6);
        const QMatrix a = testing::randomMatrix(rng, n, n, i % 3 == 0 ? 45 : 15);
        const mpq_class expected = testing::referenceDeterminant(a);
        // The comparison adds 1 for a zero determinant and 0 otherwise.
        singular += expected == 0;
        const auto steps = testing::referenceStream(a);
        ASSERT_EQ(determinant(steps, testing::lastValuesOf(steps), static_cast<std::int32_t>(n)),
                  expected)
            << "grid " << i;
    }
    EXPECT_GT(singular, 20) << "the sample should hold singular matrices too";
}

// The same comparison with the blocks and final values of the program's own reduction in place of
// the reference stream.
TEST(Determinant, TheRealStreamOfRandomSquareGridsAgrees) {
    std::mt19937 rng(1717);
    for (int i = 0; i < 300; ++i) {
        const std::size_t n = 1 + static_cast<std::size_t>(i % 6);
        const QMatrix a = testing::randomMatrix(rng, n, n, i % 3 == 0 ? 45 : 15);
        const auto run = testing::reducedRun(testing::gridOf(a));
        ASSERT_EQ(determinant(run.steps, run.last, static_cast<std::int32_t>(n)),
                  testing::referenceDeterminant(a))
            << "grid " << i;
    }
}

// Expanding along the third row gives 2*(2*1 - 1*1) = 2, the determinant expected below.
TEST(Determinant, SquareSystemInsideALargerGrid) {
    // 3 x 3 typed into a 6 x 6 grid: the stream prints the extent, the typed part is 3 x 3.
    GridTexts grid(rasm{6, 6});
    const char* rows[3][3] = {{"0", "2", "1"}, {"1", "1", "1"}, {"2", "0", "0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.text(r, c) = rows[r][c];
    const auto run = testing::reducedRun(grid);
    // The summary needs the typed size: 3 x 3 calls for a determinant, which neither the 6 x 6
    // grid nor a cut block would tell.
    const rasm size = typedPart(grid).size;
    EXPECT_EQ(resultSummary(run.steps, run.last, size), "ранг 3; det = 2");
    // A typed zero in the last row makes it square 3 x 3 with a zero row: det 0.
    grid.text(2, 0) = "0";
    // The blank between two typed zeros counts as a zero. The typed zeros keep the third row in
    // the size; without them it would be 2 x 3 and the summary would list pivot columns.
    grid.text(2, 1) = "";
    grid.text(2, 2) = "0";
    const auto cut = testing::reducedRun(grid);
    EXPECT_EQ(resultSummary(cut.steps, cut.last, typedPart(grid).size), "ранг 2; det = 0");
}

TEST(Determinant, ABlockNarrowerThanTheMatrixMeansAZeroColumn) {
    // The stream of a 3 x 3 grid whose last column is zero prints 3 x 2 blocks.
    const auto steps = testing::referenceStream(valuesOf({{"1", "0"}, {"0", "1"}, {"1", "1"}}));
    // The size is passed as 3 although the blocks have two columns; the missing third column is
    // what makes the determinant 0.
    EXPECT_EQ(determinant(steps, testing::lastValuesOf(steps), 3), 0);
    EXPECT_EQ(resultSummary(steps, testing::lastValuesOf(steps), rasm{3, 3}), "ранг 2; det = 0");
}

// Subtracting twice the first row from the second leaves 0 0 1 -1, so the pivots are in columns 1
// and 3, counted from 1. The size is not square, so no determinant is shown.
TEST(ResultSummary, NonSquareShowsThePivotColumns) {
    const auto steps = testing::referenceStream(
        valuesOf({{"1", "2", "0", "1"}, {"2", "4", "1", "1"}, {"0", "0", "0", "0"}}));
    EXPECT_EQ(resultSummary(steps, testing::lastValuesOf(steps), rasm{3, 4}),
              "ранг 2; базисные столбцы 1, 3");
    // With no pivot at all the text says so instead of ending in an empty list.
    const auto zero = testing::referenceStream(valuesOf({{"0", "0"}}));
    EXPECT_EQ(resultSummary(zero, testing::lastValuesOf(zero), rasm{1, 2}),
              "ранг 0; базисных столбцов нет");
}

// Each rejected block breaks the form in its own way, so a failing line tells which condition was
// lost.
TEST(IsReducedEchelon, TellsAFinishedRunFromAStoppedOne) {
    auto block = [](std::vector<std::vector<const char*>> rows) {
        return testing::exactBlockOf(testing::blockOf(valuesOf(rows)));
    };
    // The third column has no pivot, so its values are free.
    EXPECT_TRUE(isReducedEchelon(block({{"1", "0", "2"}, {"0", "1", "3"}})));
    // The first lead may stand right of column 1, and a zero row is allowed at the bottom.
    EXPECT_TRUE(isReducedEchelon(block({{"0", "1", "2"}, {"0", "0", "0"}})));
    EXPECT_TRUE(isReducedEchelon(block({{"0", "0"}, {"0", "0"}})));
    EXPECT_FALSE(isReducedEchelon(block({{"2", "0"}, {"0", "1"}}))); // lead not 1
    EXPECT_FALSE(isReducedEchelon(block({{"1", "1"}, {"0", "1"}}))); // not cleared above
    EXPECT_FALSE(isReducedEchelon(block({{"0", "1"}, {"1", "0"}}))); // leads out of order
    EXPECT_FALSE(isReducedEchelon(block({{"0", "0"}, {"1", "0"}}))); // zero row above
    EXPECT_FALSE(isReducedEchelon(block({{"1", "2"}, {"1", "0"}}))); // not cleared below
    std::mt19937 rng(3);
    // Shapes go up to 4 x 5, both wide and tall, and the last block of a finished reference run
    // must pass for each.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(isReducedEchelon(testing::lastValuesOf(
            testing::referenceStream(testing::randomMatrix(rng, 1 + i % 4, 1 + i % 5)))));
}

// The last typed row is index 2 and the last typed column is index 3, set by different cells, so
// the cut is 3 x 4.
TEST(TypedPart, CutsToTheLastTypedRowAndColumn) {
    GridTexts grid(rasm{10, 10});
    grid.text(0, 0) = "1";
    grid.text(2, 1) = "0"; // a typed zero counts
    // The only typed cell in its column: the fourth column survives the cut because a space counts
    // as typed, and the space itself is kept.
    grid.text(1, 3) = " ";
    const GridTexts cut = typedPart(grid);
    ASSERT_EQ(cut.size.row, 3);
    ASSERT_EQ(cut.size.col, 4);
    EXPECT_EQ(cut.text(0, 0), "1");
    EXPECT_EQ(cut.text(2, 1), "0");
    EXPECT_EQ(cut.text(1, 3), " ");
    // This corner lies inside the cut although nothing was typed there, so it stays empty.
    EXPECT_EQ(cut.text(2, 3), "");

    // A grid with nothing typed is cut to one cell, not to a size of zero.
    const GridTexts empty = typedPart(GridTexts(rasm{10, 10}));
    EXPECT_EQ(empty.size.row, 1);
    EXPECT_EQ(empty.size.col, 1);
}

} // namespace
} // namespace korvalen

// The exact values a finished run leaves its caller, and every block's values filled in
// from its operations.
#include "command/block_values.h"
#include "command/exact_block.h"
#include "command/method.h"
#include "command/reduction.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace korvalen {

// Value by value, for a failure that says which.
void PrintTo(const ExactBlock& block, std::ostream* os) {
    *os << block.rows() << " x " << block.cols() << ":";
    for (std::int32_t r = 0; r < block.rows(); ++r)
        for (std::int32_t c = 0; c < block.cols(); ++c)
            *os << ' ' << block.at(r, c).get_str();
}

namespace {

using testing::QMatrix;

TEST(ExactBlock, HoldsItsValuesInCanonicalForm) {
    mpq_class half(2, 4); // not canonical
    ExactBlock block(rasm{1, 2}, {half, mpq_class(3, -6)});
    EXPECT_EQ(block.at(0, 0), mpq_class(1, 2));
    EXPECT_EQ(block.at(0, 1).get_num(), -1);
    EXPECT_EQ(block.at(0, 1).get_den(), 2);
    EXPECT_EQ(block.valueOr0(0, 2), 0);
    EXPECT_EQ(block.valueOr0(5, 0), 0);
    EXPECT_THROW(ExactBlock(rasm{2, 2}, {1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(ExactBlock(rasm{-1, 2}), std::invalid_argument);
}

struct Counter : StepSink {
    std::size_t blocks = 0;
    void step(const Step&) override { ++blocks; }
};

TEST(LastValues, ThoseOfTheLastBlockOfRandomGrids) {
    std::mt19937 rng(2512);
    for (int i = 0; i < 300; ++i) {
        const std::size_t rows = 1 + static_cast<std::size_t>(i % 5);
        const std::size_t cols = 1 + static_cast<std::size_t>((i / 5) % 6);
        const QMatrix a = testing::randomMatrix(rng, rows, cols, i % 3 == 0 ? 50 : 20);
        const auto run = testing::reducedRun(testing::gridOf(a));
        // What the last block prints, value for value, and what an elimination of the
        // test's own ends in.
        ASSERT_EQ(run.last, testing::exactBlockOf(run.steps.back())) << "grid " << i;
        // The reference prints the whole matrix; the run, its extent, and beyond it zeros.
        const ExactBlock reference = testing::lastValuesOf(testing::referenceStream(a));
        ASSERT_LE(run.last.rows(), reference.rows());
        ASSERT_LE(run.last.cols(), reference.cols());
        for (std::int32_t r = 0; r < reference.rows(); ++r)
            for (std::int32_t c = 0; c < reference.cols(); ++c)
                ASSERT_EQ(run.last.valueOr0(r, c), reference.at(r, c))
                    << "grid " << i << ", row " << r << ", column " << c;
    }
}

TEST(LastValues, CoverTheReportsExtentOnly) {
    // 2 x 2 typed into a 4 x 5 grid: the block, and so its values, are 2 x 2.
    GridTexts grid(rasm{4, 5});
    grid.text(0, 0) = "2";
    grid.text(0, 1) = "1";
    grid.text(1, 0) = "4";
    grid.text(1, 1) = "3";
    const auto run = testing::reducedRun(grid);
    ASSERT_EQ(run.last.rows(), 2);
    ASSERT_EQ(run.last.cols(), 2);
    EXPECT_EQ(run.last, ExactBlock(rasm{2, 2}, {1, 0, 0, 1}));
}

TEST(LastValues, UntouchedByARefusedOrStoppedRun) {
    const ExactBlock before(rasm{1, 1}, {7});
    ExactBlock values = before;
    ReduceOptions options;
    options.lastValues = &values;
    Counter sink;

    GridTexts refused(rasm{1, 2});
    refused.text(0, 0) = "1";
    refused.text(0, 1) = "x";
    ASSERT_TRUE(std::holds_alternative<Refusal>(reduce(refused, options, sink)));
    EXPECT_EQ(values, before);

    RunControl control;
    control.stop = true; // stopped before its first operation
    options.control = &control;
    GridTexts grid(rasm{2, 2});
    grid.text(0, 0) = "2";
    grid.text(1, 0) = "1";
    grid.text(1, 1) = "1";
    const auto end = reduce(grid, options, sink);
    ASSERT_TRUE(std::holds_alternative<RunEnd>(end));
    EXPECT_EQ(std::get<RunEnd>(end), RunEnd::cancelled);
    EXPECT_EQ(values, before);
}

// Keeps every block, with its operations unless told otherwise.
struct Keeper : StepSink {
    std::vector<Step> steps;
    bool operations = true;
    void step(const Step& s) override { steps.push_back(s); }
    bool wantsOperations() const override { return operations; }
};

struct KeptRun {
    std::vector<Step> steps;
    ExactBlock entered, last;
};

KeptRun keptRun(const GridTexts& grid, const MethodChoice& choice, bool operations = true) {
    Keeper keeper;
    keeper.operations = operations;
    KeptRun run;
    ReduceOptions options;
    options.enteredValues = &run.entered;
    options.lastValues = &run.last;
    const auto end = reduceBy(grid, options, choice, keeper);
    if (!std::holds_alternative<RunEnd>(end) || std::get<RunEnd>(end) != RunEnd::finished)
        throw std::runtime_error("the reduction did not finish");
    run.steps = std::move(keeper.steps);
    return run;
}

// Every method and pivot rule on random grids, some typed with the sign in the
// denominator ("1/-2"): each block's values, from the first block's and the operations,
// are what the block's texts show.
TEST(BlockValues, AreWhatEveryBlockShowsForEveryMethod) {
    std::mt19937 rng(1225);
    std::size_t blocks = 0;
    for (Method method : {Method::classic, Method::gauss, Method::jordan})
        for (PivotRule rule : {PivotRule::first, PivotRule::unit, PivotRule::integer})
            for (int i = 0; i < 40; ++i) {
                const std::size_t rows = 1 + rng() % 4, cols = 1 + rng() % 5;
                GridTexts grid = testing::gridOf(testing::randomMatrix(rng, rows, cols));
                if (i % 4 == 0)
                    grid.text(0, 0) = "1/-2";
                const KeptRun run = keptRun(grid, {method, rule});
                std::size_t seen = 0;
                forEachBlockValues(run.steps, run.entered, run.last,
                                   [&](std::size_t s, const ExactBlock& values) {
                                       EXPECT_EQ(s, seen++);
                                       EXPECT_EQ(values, testing::exactBlockOf(run.steps[s]))
                                           << nameOf(method) << " " << nameOf(rule) << " grid " << i
                                           << " block " << s;
                                       return true;
                                   });
                EXPECT_EQ(seen, run.steps.size());
                blocks += seen;
            }
    EXPECT_GT(blocks, 1000u);
}

TEST(BlockValues, RefuseAStreamWithoutItsOperationsOrOfAnotherSize) {
    GridTexts grid(rasm{2, 2});
    grid.text(0, 0) = "2";
    grid.text(0, 1) = "1";
    grid.text(1, 0) = "4";
    grid.text(1, 1) = "3";
    const auto every = [](std::size_t, const ExactBlock&) { return true; };
    // The plain report's sink keeps no operations: they cannot lead to the last block.
    const KeptRun bare = keptRun(grid, {}, false);
    ASSERT_GT(bare.steps.size(), 1u);
    EXPECT_THROW(forEachBlockValues(bare.steps, bare.entered, bare.last, every), std::logic_error);

    const KeptRun run = keptRun(grid, {});
    EXPECT_NO_THROW(forEachBlockValues(run.steps, run.entered, run.last, every));
    EXPECT_THROW(forEachBlockValues(run.steps, ExactBlock(rasm{1, 2}), run.last, every),
                 std::invalid_argument);
    EXPECT_THROW(forEachBlockValues(run.steps, run.entered, ExactBlock(rasm{2, 3}), every),
                 std::invalid_argument);
    // A reader that has what it wants stops the walk there.
    std::size_t handed = 0;
    forEachBlockValues(run.steps, run.entered, run.last, [&](std::size_t, const ExactBlock&) {
        ++handed;
        return false;
    });
    EXPECT_EQ(handed, 1u);
    std::size_t none = 0;
    forEachBlockValues({}, run.entered, run.last, [&](std::size_t, const ExactBlock&) {
        ++none;
        return true;
    });
    EXPECT_EQ(none, 0u);
}

} // namespace
} // namespace korvalen

// The compact record of a run: every block rebuilt by replaying its operations equals
// the block the run printed, for random grids, every method and pivot rule, and a
// budget so small that the checkpoints thin out.
#include "command/method.h"
#include "command/reduction.h"
#include "command/step_record.h"
#include "tests/text_block_values.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

struct Kept : StepSink {
    std::vector<Step> steps;
    void step(const Step& s) override { steps.push_back(s); }
};

// Both sinks at once, as the window records a run while its report is written.
struct Both : StepSink {
    StepSink& a;
    StepSink& b;
    Both(StepSink& x, StepSink& y) : a(x), b(y) {}
    void step(const Step& s) override {
        a.step(s);
        b.step(s);
    }
};

// Integers, fractions with either sign's place, decimals and zeros, with a few zero
// rows and columns so that exchanges, skipped blocks and a narrow extent all come.
GridTexts randomGrid(std::mt19937& random, std::int32_t rows, std::int32_t cols) {
    GridTexts grid(rasm{rows, cols});
    std::uniform_int_distribution<int> kind(0, 9), small(-9, 9), den(1, 7);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c) {
            std::string& text = grid.text(r, c);
            switch (kind(random)) {
            case 0:
            case 1:
                text = "0";
                break;
            case 2:
                text = std::to_string(std::abs(small(random)) + 1) + "/-" +
                       std::to_string(den(random));
                break;
            case 3:
                text = std::to_string(small(random)) + "/" + std::to_string(den(random));
                break;
            case 4:
                text = std::to_string(small(random)) + ",5";
                break;
            default:
                text = std::to_string(small(random));
            }
        }
    return grid;
}

struct Case {
    const char* name;
    MethodChoice choice;
};

class StepRecordReplay : public ::testing::TestWithParam<Case> {};

TEST_P(StepRecordReplay, EveryRebuiltBlockIsThePrintedOne) {
    initConstants();
    std::mt19937 random(20261225);
    for (int trial = 0; trial < 12; ++trial) {
        const std::int32_t rows = 2 + trial % 5, cols = 2 + (trial * 3) % 6;
        const GridTexts grid = randomGrid(random, rows, cols);
        Kept kept;
        // A few hundred bytes: the spacing of the checkpoints doubles several times.
        StepRecord record(trial % 2 ? 400 : StepRecord::defaultCheckpointBytes);
        Both both(kept, record);
        const auto end = reduceBy(grid, ReduceOptions{}, GetParam().choice, both);
        ASSERT_TRUE(std::holds_alternative<RunEnd>(end));
        ASSERT_EQ(record.size(), kept.steps.size());
        // In order, backwards and at random: the replay starts from the right place.
        for (std::size_t i = 0; i < kept.steps.size(); ++i)
            EXPECT_EQ(record[i], kept.steps[i]) << "trial " << trial << ", block " << i;
        for (std::size_t i = kept.steps.size(); i-- > 0;)
            EXPECT_EQ(record[i].cells, kept.steps[i].cells) << "trial " << trial << ", block " << i;
        EXPECT_EQ(record.all(), kept.steps);
        if (trial % 2 && kept.steps.size() > 3) {
            EXPECT_LT(record.checkpointCount(), kept.steps.size()) << "trial " << trial;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, StepRecordReplay,
    ::testing::Values(Case{"classic", {}}, Case{"gauss", {Method::gauss, PivotRule::first}},
                      Case{"jordan", {Method::jordan, PivotRule::first}},
                      Case{"unitPivot", {Method::classic, PivotRule::unit}},
                      Case{"integerPivot", {Method::jordan, PivotRule::integer}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StepRecord, KeepsTheLastBlockAndTheSkeletonsOperations) {
    initConstants();
    GridTexts grid(rasm{2, 2});
    grid.texts = {"0", "1/-2", "3", "4"};
    Kept kept;
    StepRecord record;
    Both both(kept, record);
    reduce(grid, ReduceOptions{}, both);
    ASSERT_GT(kept.steps.size(), 2u);
    EXPECT_EQ(record.back(), kept.steps.back());
    const std::vector<Step> skeleton = record.skeleton();
    ASSERT_EQ(skeleton.size(), kept.steps.size());
    for (std::size_t i = 0; i < skeleton.size(); ++i)
        EXPECT_EQ(skeleton[i].ops, kept.steps[i].ops);
    EXPECT_EQ(skeleton.front().cells, kept.steps.front().cells);
    EXPECT_TRUE(skeleton[1].cells.empty());
    EXPECT_THROW(record[kept.steps.size()], std::out_of_range);
    record.clear();
    EXPECT_TRUE(record.empty());
}

TEST(StepRecord, RebuildsABlockAndTheOneBeforeOffTheThreadAndStopsWhenAsked) {
    initConstants();
    std::mt19937 random(7);
    const GridTexts grid = randomGrid(random, 5, 6);
    Kept kept;
    StepRecord record(1);
    Both both(kept, record);
    reduce(grid, ReduceOptions{}, both);
    ASSERT_GT(kept.steps.size(), 3u);
    const std::atomic<bool> go{false}, stop{true};
    for (std::size_t i = 0; i < kept.steps.size(); ++i) {
        auto rebuilt = record.rebuild(record.startFor(i), i, go);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->block, kept.steps[i]);
        EXPECT_EQ(rebuilt->before.has_value(), i > 0);
        if (i > 0) {
            EXPECT_EQ(*rebuilt->before, kept.steps[i - 1]);
        }
        // Handed back, the end is where the next rebuild starts: one block from there,
        // however far from the only checkpoint, the matrix as entered.
        record.keep(std::move(rebuilt->end));
        if (i + 2 < kept.steps.size()) {
            EXPECT_EQ(record.replayWork(i + 1), record.checkpointBytes());
        }
    }
    EXPECT_FALSE(
        record.rebuild(record.startFor(kept.steps.size() - 2), kept.steps.size() - 2, stop));
}

// The checkpoints take the values the producer lends: a hand-made block lends those its
// texts spell, and a block with none is refused before anything is kept.
TEST(StepRecord, TakesTheLentValuesAndRefusesABlockWithout) {
    initConstants();
    Step first;
    first.rows = 2;
    first.cols = 2;
    first.cells = {"1/-2", "3", "0", "-123456789012345678901/2"};
    // Rows exchanged and back: with a budget of a byte the middle block is no
    // checkpoint and is rebuilt from the first one's values, "1/-2" included.
    Step second = first;
    second.cells = {"0", "-123456789012345678901/2", "1/-2", "3"};
    second.ops = {RowOp{RowOp::Kind::exchange, 0, 1, 1, {}}};
    Step third = first;
    third.ops = second.ops;
    StepRecord record(1);
    EXPECT_THROW(record.step(first), std::logic_error);
    EXPECT_TRUE(record.empty());
    for (Step step : {first, second, third}) {
        const testing::TextBlockValues values(step);
        step.values = &values;
        record.step(step);
    }
    EXPECT_EQ(record.back().values, nullptr);
    EXPECT_EQ(record[1], second);
    EXPECT_EQ(record[0], first);
    EXPECT_EQ(record.all(), (std::vector<Step>{first, second, third}));
}

} // namespace
} // namespace korvalen

/*
 * Tests single operations on a matrix: storing a cell, its display text, exchanging, adding and
 * scaling rows, and stopping a long operation midway. The row operations run from a table, each
 * inside a step opened with beginStep, so that the result and the matrix's own verdict on whether
 * it changed are checked together. A second table runs the long operations with a stop flag clear,
 * then set, then detached. The remaining tests cover steps over equal rows, exact large values and
 * the lifetime of a run.
 */
#include "tests/matrices.h"

#include "engine/interrupted.h"

#include <atomic>
#include <functional>

namespace korvalen {
namespace {

using testing::Rows;
using testing::rowsOf;
using testing::runOf;

compl value(const char* text) {
    return parseCellText(text, ",");
}

TEST(Matrix, NewMatrixIsZero) {
    matrix m(rasm{2, 3});
    EXPECT_EQ(m.lastIndex(), (rasm{1, 2}));
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.cols(), 3);
    for (std::int32_t r = 0; r < 2; ++r)
        for (std::int32_t c = 0; c < 3; ++c) {
            EXPECT_TRUE(m.at(r, c) == zero);
            EXPECT_EQ(m.text(r, c), "0");
        }
}

TEST(Matrix, SetStoresOneCellAndItsTextFollows) {
    matrix m(rasm{2, 3});
    // The common factor 2 cancels but the sign stays where it was typed: 6/-4 is shown as 3/-2,
    // not -3/2.
    m.set(1, 2, value("6/-4"));
    EXPECT_EQ(m.text(1, 2), "3/-2");
    int nonzero = 0;
    for (std::int32_t r = 0; r < 2; ++r)
        for (std::int32_t c = 0; c < 3; ++c)
            nonzero += m.isNonzero(r, c);
    EXPECT_EQ(nonzero, 1);
    // The text of this cell has been read once already, so a text kept from that reading would
    // show up here as 3/-2.
    m.set(1, 2, value("7"));
    EXPECT_EQ(m.text(1, 2), "7") << "a changed value gets a new text";
    m.swapRows(0, 1);
    EXPECT_EQ(m.text(0, 2), "7") << "the text moves with its row";
    EXPECT_EQ(m.text(1, 2), "0");
}

struct RowOpRow {
    const char* name;
    std::function<void(matrix&)> op;
    Rows expected;
    bool changes; // whether a step made of it changes the matrix
};

void PrintTo(const RowOpRow& row, std::ostream* os) {
    *os << row.name;
}

// Shared by the table and the test body, so it stays const: each case builds its own run from it,
// and expected rows that an operation leaves alone are taken from it.
const Rows start{{"1", "2", "3"}, {"4", "5", "6"}, {"7/2", "0", "-1"}};

class RowOperations : public ::testing::TestWithParam<RowOpRow> {};

TEST_P(RowOperations, ChangeWhatTheySayAndKnowWhetherTheyDid) {
    auto run = runOf(start);
    matrix& m = run->current();
    // Marks the state that changedSinceStepBegan compares with; it has to come before the
    // operation.
    m.beginStep();
    GetParam().op(m);
    EXPECT_EQ(rowsOf(m), GetParam().expected) << testing::show(rowsOf(m));
    EXPECT_EQ(m.changedSinceStepBegan(), GetParam().changes);
    // A second opinion on the same question: equals compares the result with a fresh matrix built
    // from the same rows, and must agree with the step's own verdict.
    EXPECT_EQ(m.equals(runOf(start)->current()), !GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowOperations,
    ::testing::Values(
        RowOpRow{"swap_with_itself", [](matrix& m) { m.swapRows(1, 1); }, start, false},
        RowOpRow{"swap_twice_restores",
                 [](matrix& m) {
                     // Two real exchanges that cancel out. The verdict is about the matrix at the
                     // end of the step, not about whether an operation ran.
                     m.swapRows(0, 2);
                     m.swapRows(0, 2);
                 },
                 start, false},
        RowOpRow{"swap", [](matrix& m) { m.swapRows(0, 2); }, {start[2], start[1], start[0]}, true},
        RowOpRow{"add_zero_multiple", [](matrix& m) { m.addRowMultiple(0, 1, zero); }, start,
                 false},
        RowOpRow{"add_multiple",
                 [](matrix& m) { m.addRowMultiple(0, 2, value("2")); },
                 {start[0], start[1], {"11/2", "4", "5"}},
                 true},
        RowOpRow{"add_to_itself_scales_by_k_plus_one",
                 [](matrix& m) { m.addRowMultiple(1, 1, value("2")); },
                 {start[0], {"12", "15", "18"}, start[2]},
                 true},
        RowOpRow{"scale_by_one", [](matrix& m) { m.scaleRow(2, one); }, start, false},
        RowOpRow{"scale_by_zero",
                 [](matrix& m) { m.scaleRow(2, zero); },
                 {start[0], start[1], {"0", "0", "0"}},
                 true},
        RowOpRow{"scale_by_sign_in_denominator",
                 [](matrix& m) { m.scaleRow(0, value("1/-1")); },
                 {{"1/-1", "2/-1", "3/-1"}, start[1], start[2]},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop asked for from another thread ends each long operation inside it, the shared
// batches of rows included; with the flag clear the same operations run as before.
struct StopRow {
    const char* name;
    std::function<void(matrix&)> op;
};

void PrintTo(const StopRow& row, std::ostream* os) {
    *os << row.name;
}

class StopInside : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopInside, EndsTheOperationWithInterrupted) {
    Rows rows(40, std::vector<std::string>(40));
    // Cell (r, c) is (r * c + r + 1)/7, for example 9/7 at (2, 3). No cell is zero, so each row
    // gives the operations work across its full width.
    for (std::size_t r = 0; r < 40; ++r)
        for (std::size_t c = 0; c < 40; ++c)
            rows[r][c] = std::to_string(r * c + r + 1) + "/7";
    auto run = runOf(rows);
    matrix& m = run->current();
    m.shareFrom(0); // the batches go to the pool's threads too
    std::atomic<bool> stop{false};
    // The matrix is given the flag's address, so setting stop later is seen without another call
    // to stopWhen.
    m.stopWhen(&stop);
    EXPECT_NO_THROW(GetParam().op(m));
    stop = true;
    EXPECT_THROW(GetParam().op(m), Interrupted);
    // The flag is still true at this point. The last call can only succeed because the matrix no
    // longer looks at it.
    m.stopWhen(nullptr);
    EXPECT_NO_THROW(GetParam().op(m));
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, StopInside,
    ::testing::Values(StopRow{"addRowMultiple",
                              [](matrix& m) { m.addRowMultiple(0, 1, value("2")); }},
                      StopRow{"addRowMultiples",
                              [](matrix& m) {
                                  std::vector<matrix::RowUpdate> rows;
                                  for (std::int32_t r = 1; r < 40; ++r)
                                      rows.push_back({r, value("-1/3")});
                                  // One batch of 39 updates, rows 1 to 39 each receiving -1/3 of
                                  // row 0; the source row is not among the targets.
                                  m.addRowMultiples(0, rows);
                              }},
                      StopRow{"scaleRow", [](matrix& m) { m.scaleRow(2, value("5")); }},
                      StopRow{"makeTexts",
                              [](matrix& m) {
                                  m.scaleRow(3, value("7")); // texts to make again
                                  m.makeTexts(40, 40);
                              }},
                      StopRow{"eliminateBelow",
                              [](matrix& m) {
                                  rasm at{0, 0};
                                  m.eliminateBelow(at);
                              }}),
    [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

TEST(Matrix, ExchangingEqualRowsIsNoChange) {
    auto run = runOf({{"1", "2"}, {"1", "2"}, {"0", "0"}});
    matrix& m = run->current();
    m.beginStep();
    m.swapRows(0, 1);
    EXPECT_FALSE(m.changedSinceStepBegan());
    // Row 1 still reads 1, 2 and row 2 is zero, so this exchange shows, unlike the one before it
    // in the same step.
    m.swapRows(1, 2);
    EXPECT_TRUE(m.changedSinceStepBegan());
    m.beginStep();
    EXPECT_FALSE(m.changedSinceStepBegan()) << "a new step starts from the matrix as it is";
}

TEST(Matrix, ValuesBeyondThirtyTwoBitsStayExact) {
    auto run = runOf({{"46340", "1"}, {"-2147483648", "1"}});
    matrix& m = run->current();
    // The first cell becomes -2147483648 * 46340 + 46340 = -99514392201980, far outside 32 bits,
    // while the second is just 46340 + 1. Row 0 is the target and row 1, the source, must stay as
    // it was.
    m.addRowMultiple(1, 0, value("46340"));
    EXPECT_EQ(rowsOf(m), (Rows{{"-99514392201980", "46341"}, {"-2147483648", "1"}}));
}

TEST(Matrix, RunOfOneCellDies) {
    // Under AddressSanitizer a leak or a double free here fails the run.
    auto run = std::make_unique<matstream>(rasm{1, 1});
    // count is the number of steps taken so far; on one cell each pass adds exactly one.
    EXPECT_EQ(run->count(), 0);
    run->forwardPass();
    run->backwardPass();
    EXPECT_EQ(run->count(), 2);
    // Destroys the run inside the test body, after both passes have added their steps.
    run.reset();
}

} // namespace
} // namespace korvalen

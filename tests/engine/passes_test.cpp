// Every snapshot the two passes append, for the walk-throughs of the reduction.
#include "tests/matrices.h"

#include <cstdint>
#include <iterator>
#include <random>

namespace korvalen {
namespace {

using testing::Rows;
using testing::rowsOf;
using testing::runOf;
using testing::show;

struct Walkthrough {
    const char* name;
    Rows entered;
    std::vector<Rows> forward;  // the snapshots forwardPass appends
    std::vector<Rows> backward; // the normalised copy, then one per back step
};

// Cases that find two pivots have two forward snapshots and three backward ones; the others have
// one of each. In whole_run_2x2 the first step takes 3 times row 0 from row 1, giving 0, -2, and
// the second leaves the matrix alone. Going back, row 1 is divided by -2, then twice row 1 is
// taken from row 0, and the last step again changes nothing.
const Walkthrough walkthroughs[] = {
    {"pivot_found_below",
     {{"0", "2", "4"}, {"1", "1", "1"}},
     {{{"1", "1", "1"}, {"0", "2", "4"}}, {{"1", "1", "1"}, {"0", "2", "4"}}},
     {{{"1", "1", "1"}, {"0", "1", "2"}},
      {{"1", "0", "-1"}, {"0", "1", "2"}},
      {{"1", "0", "-1"}, {"0", "1", "2"}}}},
    {"zero_row_made_in_the_middle_sinks_next_step",
     {{"2", "4", "6"}, {"1", "2", "3"}, {"3", "1", "2"}},
     {{{"2", "4", "6"}, {"0", "0", "0"}, {"0", "-5", "-7"}},
      {{"2", "4", "6"}, {"0", "-5", "-7"}, {"0", "0", "0"}}},
     {{{"1", "2", "3"}, {"0", "1", "7/5"}, {"0", "0", "0"}},
      {{"1", "0", "1/5"}, {"0", "1", "7/5"}, {"0", "0", "0"}},
      {{"1", "0", "1/5"}, {"0", "1", "7/5"}, {"0", "0", "0"}}}},
    {"zero_row_above_first_nonzero_stays",
     {{"0", "0", "0"}, {"0", "1", "2"}, {"0", "2", "4"}},
     {{{"0", "1", "2"}, {"0", "0", "0"}, {"0", "0", "0"}}},
     {{{"0", "1", "2"}, {"0", "0", "0"}, {"0", "0", "0"}}}},
    {"zero_row_sunk_in_step_two",
     {{"0", "1"}, {"0", "0"}, {"1", "0"}},
     {{{"1", "0"}, {"0", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}, {"0", "0"}}},
     {{{"1", "0"}, {"0", "1"}, {"0", "0"}},
      {{"1", "0"}, {"0", "1"}, {"0", "0"}},
      {{"1", "0"}, {"0", "1"}, {"0", "0"}}}},
    {"column_with_zero_rows_between",
     {{"1"}, {"0"}, {"0"}, {"2"}, {"3"}},
     {{{"1"}, {"0"}, {"0"}, {"0"}, {"0"}}},
     {{{"1"}, {"0"}, {"0"}, {"0"}, {"0"}}}},
    {"pivot_in_its_own_row_further_right",
     {{"0", "0", "3"}, {"0", "0", "1"}},
     {{{"0", "0", "3"}, {"0", "0", "0"}}},
     {{{"0", "0", "1"}, {"0", "0", "0"}}}},
    {"zero_column_skipped",
     {{"1", "0", "2"}, {"3", "0", "4"}},
     {{{"1", "0", "2"}, {"0", "0", "-2"}}, {{"1", "0", "2"}, {"0", "0", "-2"}}},
     {{{"1", "0", "2"}, {"0", "0", "1"}},
      {{"1", "0", "0"}, {"0", "0", "1"}},
      {{"1", "0", "0"}, {"0", "0", "1"}}}},
    {"one_by_one_zero", {{""}}, {{{"0"}}}, {{{"0"}}}},
    {"one_by_one_five", {{"5"}}, {{{"5"}}}, {{{"1"}}}},
    {"all_zero_2x3",
     {{"0", "", "0"}, {"", "0/4", "0"}},
     {{{"0", "0", "0"}, {"0", "0", "0"}}},
     {{{"0", "0", "0"}, {"0", "0", "0"}}}},
    {"identity",
     {{"1", "0"}, {"0", "1"}},
     {{{"1", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}},
     {{{"1", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}}},
    {"single_row", {{"0", "-2", "4"}}, {{{"0", "-2", "4"}}}, {{{"0", "1", "-2"}}}},
    {"negative_fraction_leading_entry", {{"-2/3", "1"}}, {{{"-2/3", "1"}}}, {{{"1", "-3/2"}}}},
    {"whole_run_2x2",
     {{"1", "2"}, {"3", "4"}},
     {{{"1", "2"}, {"0", "-2"}}, {{"1", "2"}, {"0", "-2"}}},
     {{{"1", "2"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}}},
};

void PrintTo(const Walkthrough& w, std::ostream* os) {
    *os << w.name;
}

// Records the matrix at the end of every step, as the system's chain would hold it.
struct Snapshots : observer {
    // Borrowed from the run and set before the passes start, since stepEnds reads through it
    // without a check.
    const matrix* m = nullptr;
    std::vector<Rows> taken;
    // Runs parallel to taken: entry k is the verdict reported for the step whose matrix is
    // taken[k].
    std::vector<bool> changed;
    void stepBegins(std::int32_t) override {}
    void stepEnds(std::int32_t index, bool c) override {
        // Steps are numbered from 1 and the count carries on from the forward pass into the
        // backward one. The check comes before the push, while taken still holds only the earlier
        // steps.
        EXPECT_EQ(index, static_cast<std::int32_t>(taken.size()) + 1);
        changed.push_back(c);
        taken.push_back(rowsOf(*m));
    }
    void exchange(std::int32_t, std::int32_t) override {}
    void addMultiple(std::int32_t, std::int32_t, const compl &) override {}
    void scale(std::int32_t, const compl &) override {}
    void pivot(rasm) override {}
};

class Passes : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(Passes, EverySnapshotOfTheWalkthrough) {
    const Walkthrough& w = GetParam();
    auto run = testing::runOf(w.entered);
    Snapshots snapshots;
    snapshots.m = &run->current();
    // Has to come before forwardPass, or the first steps would be missing and the indices would no
    // longer match taken.
    run->observe(&snapshots);
    // Starts with the matrix as entered, so expected[k] is the state before step k + 1 and
    // expected[k + 1] the state after it.
    std::vector<Rows> expected{rowsOf(run->current())};

    run->forwardPass();
    // An ASSERT, because the loop below indexes taken by the expected length and must not run with
    // a different number of steps.
    ASSERT_EQ(run->count(), static_cast<std::int32_t>(w.forward.size()));
    for (std::size_t k = 0; k < w.forward.size(); ++k)
        EXPECT_EQ(snapshots.taken[k], w.forward[k])
            << "forward snapshot " << k + 1 << ": " << show(snapshots.taken[k]);

    run->backwardPass();
    // The same observer stays attached through both passes, so the backward snapshots follow the
    // forward ones in taken, from this offset.
    const auto base = w.forward.size();
    ASSERT_EQ(run->count(), static_cast<std::int32_t>(base + w.backward.size()));
    for (std::size_t k = 0; k < w.backward.size(); ++k)
        EXPECT_EQ(snapshots.taken[base + k], w.backward[k])
            << "backward snapshot " << k << ": " << show(snapshots.taken[base + k]);

    // Each step knows whether it changed the matrix, without a copy to compare with.
    expected.insert(expected.end(), w.forward.begin(), w.forward.end());
    expected.insert(expected.end(), w.backward.begin(), w.backward.end());
    // For whole_run_2x2 the verdicts are changed, same, changed, changed, same. The second and the
    // last are steps that still count and still append a snapshot.
    for (std::size_t k = 0; k < snapshots.changed.size(); ++k)
        EXPECT_EQ(snapshots.changed[k], expected[k + 1] != expected[k]) << "step " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Rows, Passes, ::testing::ValuesIn(walkthroughs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassesSteps, FindPivotRowStopsAtColumnZero) {
    // Never called so by the pass: on an all-zero matrix no row can qualify.
    auto run = runOf({{"0", "0", "0"}, {"0", "0", "0"}});
    // Starts in the last column; with nothing to find, the search must end at column 0 with a row
    // inside the matrix, rather than run past the edge.
    rasm position{0, 2};
    run->current().findPivotRow(position);
    EXPECT_EQ(position.col, 0);
    EXPECT_GE(position.row, 0);
    EXPECT_LT(position.row, 2);

    // Left of every nonzero value.
    auto right = runOf({{"0", "0", "1"}, {"0", "0", "0"}});
    // The only nonzero value is in column 2, to the right of the start, and the search does not
    // turn back for it: columns 1 and 0 are zero, so it ends at 0.
    rasm left{0, 1};
    right->current().findPivotRow(left);
    EXPECT_EQ(left.col, 0);
}

TEST(PassesSteps, FindPivotMovesRightAndReportsNothingFound) {
    auto run = runOf({{"0", "0"}, {"0", "0"}});
    rasm position{0, 0};
    run->current().findPivot(position);
    // Not found is reported through the position itself, as a column one past the last nonzero
    // one. For an all-zero matrix lastNonzero is (0, 0), so the column is 1 here.
    EXPECT_EQ(position.col, run->current().lastNonzero().col + 1);

    auto found = runOf({{"0", "0", "0"}, {"0", "0", "7"}});
    rasm p{0, 0};
    found->current().findPivot(p);
    EXPECT_EQ(p, (rasm{0, 2}));
    // Finding the pivot also moves it into place: the 7 sat in row 1, and its row has been
    // exchanged with row 0, where the search began.
    EXPECT_EQ(rowsOf(found->current()), (Rows{{"0", "0", "7"}, {"0", "0", "0"}}));
}

TEST(PassesSinkZeroRows, ReplacesEachZeroRowByTheLastNonzeroRow) {
    auto run = runOf({{"1"}, {"0"}, {"0"}, {"2"}, {"3"}});
    // Row 1 is filled from row 4 and row 2 from row 3, so the 3 lands above the 2: zero rows sink,
    // but the nonzero rows do not keep their order.
    run->current().sinkZeroRows();
    EXPECT_EQ(rowsOf(run->current()), (Rows{{"1"}, {"3"}, {"2"}, {"0"}, {"0"}}));
}

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

// Everything an observer hears, as text.
struct Transcript : observer {
    const matrix* m = nullptr;
    std::vector<std::string> lines;
    void stepBegins(std::int32_t i) override { lines.push_back("begin " + std::to_string(i)); }
    // Writes the verdict and the whole matrix into one line, so two transcripts agree only if the
    // values after each step agree as well as the operations.
    void stepEnds(std::int32_t i, bool changed) override {
        lines.push_back("end " + std::to_string(i) + (changed ? " changed " : " same ") +
                        testing::show(rowsOf(*m)));
    }
    void exchange(std::int32_t a, std::int32_t b) override {
        lines.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    }
    void addMultiple(std::int32_t src, std::int32_t dst, const compl &k) override {
        lines.push_back("add " + std::to_string(src) + " " + std::to_string(dst) + " " +
                        formatValue(k));
    }
    void scale(std::int32_t row, const compl &k) override {
        lines.push_back("scale " + std::to_string(row) + " " + formatValue(k));
    }
    void pivot(rasm p) override {
        lines.push_back("pivot " + std::to_string(p.row) + " " + std::to_string(p.col));
    }
};

// Runs both passes on a fresh run and returns what its observer heard. The threshold is set before
// the passes, and the observer is attached before them too, so the transcript covers the run from
// its first step.
std::vector<std::string> transcriptOf(const Rows& rows, std::size_t shareFrom) {
    auto run = runOf(rows);
    run->current().shareFrom(shareFrom);
    Transcript t;
    t.m = &run->current();
    run->observe(&t);
    run->forwardPass();
    run->backwardPass();
    return t.lines;
}

// With a sign typed in a denominator the rows stay rational; without one the forward
// pass runs on integer rows: both ways, shared and not.
TEST(PassesShared, RowsSharedAmongThreadsGiveWhatOneThreadGives) {
    std::mt19937 rng(7);
    // The first set contains 1/-2 and the second has no sign in a denominator. Trials alternate
    // between them, which gives each set 60 of the 120 matrices.
    const std::vector<std::vector<const char*>> valueSets = {
        {"0", "0", "1", "-1", "2", "1/-2", "-3/4", "5", "7/3"},
        {"0", "0", "1", "-1", "2", "-3/4", "5", "7/3", "0,5"}};
    for (int trial = 0; trial < 120; ++trial) {
        const std::vector<const char*>& values = valueSets[trial % 2];
        const std::size_t rows = 1 + rng() % 12, cols = 1 + rng() % 12;
        Rows m(rows, std::vector<std::string>(cols));
        for (auto& row : m)
            for (auto& cell : row)
                cell = values[rng() % values.size()];
        // Copies one row over another, which makes them equal and lowers the rank at most. Both
        // draws may pick the same row, and then nothing changes.
        if (rows > 2)
            m[rng() % rows] = m[rng() % rows]; // rank-deficient now and then
        SCOPED_TRACE(show(m));
        // A threshold of 0 shares the rows and SIZE_MAX keeps them on one thread. Comparing whole
        // transcripts demands the same operations in the same order, not only the same final
        // matrix.
        EXPECT_EQ(transcriptOf(m, 0), transcriptOf(m, SIZE_MAX));
    }
}

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

// The matrix knows whether a step changed it without a copy; here every step's
// matrix is kept and compared with the one before, on random matrices with repeated
// rows (an exchange of equal rows changes nothing), zero rows and typed signs.
TEST(PassesSteps, EveryStepKnowsWhetherItChangedTheMatrix) {
    std::mt19937 rng(11);
    const char* values[] = {"0", "0", "0", "1", "-1", "2", "1/-2", "-3/4", "5"};
    // Totals over all trials, checked at the end so that the test cannot pass by meeting only one
    // kind of step.
    int unchanged = 0, changed = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t rows = 1 + rng() % 7, cols = 1 + rng() % 7;
        Rows m(rows, std::vector<std::string>(cols));
        for (auto& row : m)
            for (auto& cell : row)
                cell = values[rng() % std::size(values)];
        // Up to two row copies; a single-row matrix has nothing to copy and is skipped.
        for (int k = 0; k < 2 && rows > 1; ++k)
            m[rng() % rows] = m[rng() % rows];
        SCOPED_TRACE(show(m));
        auto run = runOf(m);
        Snapshots snapshots;
        snapshots.m = &run->current();
        run->observe(&snapshots);
        // Read back from the matrix instead of taken from m, so that both sides of the first
        // comparison are texts the matrix wrote itself.
        const Rows entered = rowsOf(run->current());
        run->forwardPass();
        run->backwardPass();
        for (std::size_t k = 0; k < snapshots.taken.size(); ++k) {
            // The first step has no earlier snapshot, so it is compared with the matrix as
            // entered; step k + 1 otherwise starts from taken[k - 1].
            const Rows& before = k == 0 ? entered : snapshots.taken[k - 1];
            ASSERT_EQ(snapshots.changed[k], snapshots.taken[k] != before) << "step " << k + 1;
            (snapshots.changed[k] ? changed : unchanged) += 1;
        }
    }
    // The seed is fixed, so these totals repeat from run to run as long as the passes take the
    // same steps.
    EXPECT_GT(unchanged, 100);
    EXPECT_GT(changed, 100);
}

} // namespace
} // namespace korvalen

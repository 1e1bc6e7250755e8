// Every snapshot the two passes append, for the walk-throughs of the reduction.
#include "tests/int_types.h"
#include "tests/matrices.h"

namespace korvalen {
namespace {

using testing::chainOf;
using testing::Rows;
using testing::rowsOf;
using testing::show;

struct Walkthrough {
    const char* name;
    Rows entered;
    std::vector<Rows> forward;  // the snapshots forwardPass appends
    std::vector<Rows> backward; // the normalised copy, then one per back step
};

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

template <class Int> class PassesTest : public ::testing::Test {};
TYPED_TEST_SUITE(PassesTest, testing::IntTypes, testing::IntTypeNames);

TYPED_TEST(PassesTest, EverySnapshotOfTheWalkthroughs) {
    for (const auto& w : walkthroughs) {
        SCOPED_TRACE(w.name);
        auto chain = chainOf<TypeParam>(w.entered);
        const Rows entered = rowsOf(*chain->first());

        chain->forwardPass();
        ASSERT_EQ(chain->count(), static_cast<std::int32_t>(w.forward.size()));
        for (std::size_t k = 0; k < w.forward.size(); ++k)
            EXPECT_EQ(rowsOf(*chain->at(static_cast<std::int32_t>(k + 1))), w.forward[k])
                << "forward snapshot " << k + 1 << ": "
                << show(rowsOf(*chain->at(static_cast<std::int32_t>(k + 1))));

        chain->backwardPass();
        const auto base = static_cast<std::int32_t>(w.forward.size());
        ASSERT_EQ(chain->count(), base + static_cast<std::int32_t>(w.backward.size()));
        for (std::size_t k = 0; k < w.backward.size(); ++k) {
            const auto& m = *chain->at(base + 1 + static_cast<std::int32_t>(k));
            EXPECT_EQ(rowsOf(m), w.backward[k])
                << "backward snapshot " << k << ": " << show(rowsOf(m));
        }
        EXPECT_EQ(rowsOf(*chain->first()), entered) << "the entered matrix changed";
    }
}

TYPED_TEST(PassesTest, FindPivotRowStopsAtColumnZero) {
    // Never called so by the pass: on an all-zero matrix no row can qualify.
    auto chain = chainOf<TypeParam>({{"0", "0", "0"}, {"0", "0", "0"}});
    rasm position{0, 2};
    chain->first()->findPivotRow(position);
    EXPECT_EQ(position.col, 0);
    EXPECT_GE(position.row, 0);
    EXPECT_LT(position.row, 2);

    // Left of every nonzero value.
    auto right = chainOf<TypeParam>({{"0", "0", "1"}, {"0", "0", "0"}});
    rasm left{0, 1};
    right->first()->findPivotRow(left);
    EXPECT_EQ(left.col, 0);
}

TYPED_TEST(PassesTest, FindPivotMovesRightAndReportsNothingFound) {
    auto chain = chainOf<TypeParam>({{"0", "0"}, {"0", "0"}});
    rasm position{0, 0};
    chain->first()->findPivot(position);
    EXPECT_EQ(position.col, chain->first()->lastNonzero().col + 1);

    auto found = chainOf<TypeParam>({{"0", "0", "0"}, {"0", "0", "7"}});
    rasm p{0, 0};
    found->first()->findPivot(p);
    EXPECT_EQ(p, (rasm{0, 2}));
    EXPECT_EQ(rowsOf(*found->first()), (Rows{{"0", "0", "7"}, {"0", "0", "0"}}));
}

TEST(PassesSinkZeroRows, ReplacesEachZeroRowByTheLastNonzeroRow) {
    auto chain = chainOf<std::int32_t>({{"1"}, {"0"}, {"0"}, {"2"}, {"3"}});
    chain->first()->sinkZeroRows();
    EXPECT_EQ(rowsOf(*chain->first()), (Rows{{"1"}, {"3"}, {"2"}, {"0"}, {"0"}}));
}

} // namespace
} // namespace korvalen

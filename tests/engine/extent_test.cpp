#include "tests/int_types.h"
#include "tests/matrices.h"

namespace korvalen {
namespace {

using testing::Rows;

struct ExtentCase {
    const char* name;
    Rows rows;
    rasm first, last;
};

const ExtentCase extentCases[] = {
    {"one_by_one_nonzero", {{"5"}}, {0, 0}, {0, 0}},
    {"one_by_one_zero", {{"0"}}, {0, 0}, {0, 0}},
    {"all_zero_2x3", {{"0", "0", "0"}, {"0", "0", "0"}}, {1, 2}, {0, 0}},
    {"only_top_left", {{"7", "0"}, {"0", "0"}}, {0, 0}, {0, 0}},
    {"two_scans_disagree", {{"0", "1"}, {"0", "0"}, {"1", "0"}}, {2, 1}, {2, 1}},
    {"first_row_and_column_apart",
     {{"0", "0", "0"}, {"0", "5", "0"}, {"7", "0", "0"}},
     {2, 1},
     {2, 1}},
    {"echelon_form",
     {{"0", "2", "1", "3"}, {"0", "0", "0", "4"}, {"0", "0", "0", "0"}},
     {0, 1},
     {1, 3}},
    {"single_row", {{"0", "0", "4"}}, {0, 2}, {0, 2}},
    {"single_column", {{"0"}, {"0"}, {"4"}}, {2, 0}, {2, 0}},
    {"anti_diagonal", {{"0", "3"}, {"4", "0"}}, {1, 1}, {1, 1}},
    {"fractions_that_cancel", {{"1/2", "-2/4"}, {"0/9", "0"}}, {0, 0}, {0, 1}},
};

template <class Int> class ExtentTest : public ::testing::Test {};
TYPED_TEST_SUITE(ExtentTest, testing::IntTypes, testing::IntTypeNames);

TYPED_TEST(ExtentTest, ScansOfTheTable) {
    for (const auto& c : extentCases) {
        SCOPED_TRACE(c.name);
        auto chain = testing::chainOf<TypeParam>(c.rows);
        const auto& m = *chain->first();
        EXPECT_EQ(m.firstNonzero(), c.first)
            << "got (" << m.firstNonzero().row << ", " << m.firstNonzero().col << ")";
        EXPECT_EQ(m.lastNonzero(), c.last)
            << "got (" << m.lastNonzero().row << ", " << m.lastNonzero().col << ")";
    }
}

TYPED_TEST(ExtentTest, SeesTheCurrentValues) {
    auto chain = testing::chainOf<TypeParam>({{"1", "0"}, {"0", "2"}});
    auto& m = *chain->first();
    EXPECT_EQ(m.lastNonzero(), (rasm{1, 1}));
    m.scaleRow(1, basic_zero<TypeParam>);
    EXPECT_EQ(m.lastNonzero(), (rasm{0, 0}));
}

} // namespace
} // namespace korvalen

#include "tests/int_types.h"
#include "tests/matrices.h"

namespace korvalen {
namespace {

using testing::chainOf;
using testing::Rows;
using testing::rowsOf;

template <class Int> class MatrixTest : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixTest, testing::IntTypes, testing::IntTypeNames);

TYPED_TEST(MatrixTest, NewMatrixIsZeroWithEmptyTexts) {
    basic_matrix<TypeParam> m(rasm{2, 3});
    EXPECT_EQ(m.lastIndex(), (rasm{1, 2}));
    ASSERT_EQ(m.cells.size(), 3u);
    ASSERT_EQ(m.texts.size(), 3u);
    for (std::int32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(m.cells[c].size(), 2u);
        for (std::int32_t r = 0; r < 2; ++r) {
            EXPECT_TRUE(m.cells[c][r] == basic_zero<TypeParam>);
            EXPECT_EQ(m.texts[c][r], "");
        }
    }
    EXPECT_EQ(m.next, nullptr);
}

TYPED_TEST(MatrixTest, SetTextIsColumnMajor) {
    basic_matrix<TypeParam> m(rasm{2, 3});
    m.setText(rasm{1, 2}, "t");
    EXPECT_EQ(m.texts[2][1], "t");
    int nonEmpty = 0;
    for (const auto& col : m.texts)
        for (const auto& t : col)
            nonEmpty += !t.empty();
    EXPECT_EQ(nonEmpty, 1);
}

TYPED_TEST(MatrixTest, ParseAllStopsAtTheFirstFailureColumnByColumn) {
    basic_matrix<TypeParam> m(rasm{2, 2});
    m.setText(rasm{0, 0}, "3/4");
    m.setText(rasm{0, 1}, "1/");  // EAbort, but in column 1
    m.setText(rasm{1, 0}, "abc"); // EConvertError, in column 0: this one is met first
    m.setText(rasm{1, 1}, "9");
    EXPECT_THROW(m.parseAll(","), EConvertError);
    EXPECT_EQ(formatValue(m.cells[0][0]), "3/4");
    EXPECT_TRUE(m.cells[0][1] == basic_zero<TypeParam>);
    EXPECT_TRUE(m.cells[1][0] == basic_zero<TypeParam>);
    EXPECT_TRUE(m.cells[1][1] == basic_zero<TypeParam>);
}

TYPED_TEST(MatrixTest, ToTextsGivesEveryCellItsDisplayText) {
    auto chain = chainOf<TypeParam>({{"6/4", ""}, {"0,5", "-0"}});
    auto& m = *chain->first();
    m.toTexts();
    EXPECT_EQ(m.texts[0][0], "3/2");
    EXPECT_EQ(m.texts[1][0], "0");
    EXPECT_EQ(m.texts[0][1], "1/2");
    EXPECT_EQ(m.texts[1][1], "0");
}

TYPED_TEST(MatrixTest, AppendCopyCopiesValuesNotTexts) {
    auto chain = chainOf<TypeParam>({{"1", "2"}, {"3", "4/5"}});
    auto* copy = chain->appendCopy();
    EXPECT_EQ(chain->count(), 1);
    EXPECT_EQ(chain->at(1), copy);
    EXPECT_EQ(chain->last(), copy);
    EXPECT_EQ(chain->first()->next, copy);
    EXPECT_TRUE(copy->equals(*chain->at(0)));
    for (const auto& col : copy->texts)
        for (const auto& t : col)
            EXPECT_EQ(t, "");
    EXPECT_EQ(chain->at(0)->texts[1][1], "4/5");
    EXPECT_EQ(chain->at(0), chain->first());
    EXPECT_EQ(chain->at(-3), chain->first());
    EXPECT_EQ(chain->at(chain->count()), chain->last());

    copy->scaleRow(0, basic_zero<TypeParam>);
    EXPECT_FALSE(copy->equals(*chain->at(0)));
    EXPECT_EQ(rowsOf(*chain->at(0)), (Rows{{"1", "2"}, {"3", "4/5"}})) << "the original changed";
}

TYPED_TEST(MatrixTest, RowOperations) {
    const Rows start{{"1", "2", "3"}, {"4", "5", "6"}, {"7/2", "0", "-1"}};
    struct Case {
        const char* name;
        std::function<void(basic_matrix<TypeParam>&)> op;
        Rows expected;
    };
    const auto& zero = basic_zero<TypeParam>;
    const auto& one = basic_one<TypeParam>;
    auto two = parseCellText<TypeParam>("2", ",");
    const Case cases[] = {
        {"swap_with_itself", [](auto& m) { m.swapRows(1, 1); }, start},
        {"swap_twice_restores",
         [](auto& m) {
             m.swapRows(0, 2);
             m.swapRows(0, 2);
         },
         start},
        {"swap", [](auto& m) { m.swapRows(0, 2); }, {start[2], start[1], start[0]}},
        {"add_zero_multiple", [&](auto& m) { m.addRowMultiple(0, 1, zero); }, start},
        {"add_multiple",
         [&](auto& m) { m.addRowMultiple(0, 2, two); },
         {start[0], start[1], {"11/2", "4", "5"}}},
        {"add_to_itself_scales_by_k_plus_one",
         [&](auto& m) { m.addRowMultiple(1, 1, two); },
         {start[0], {"12", "15", "18"}, start[2]}},
        {"scale_by_one", [&](auto& m) { m.scaleRow(2, one); }, start},
        {"scale_by_zero",
         [&](auto& m) { m.scaleRow(2, zero); },
         {start[0], start[1], {"0", "0", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = chainOf<TypeParam>(start);
        c.op(*chain->first());
        EXPECT_EQ(rowsOf(*chain->first()), c.expected) << testing::show(rowsOf(*chain->first()));
    }
}

TYPED_TEST(MatrixTest, ChainOfOneMatrixDies) {
    // Under AddressSanitizer a leak or a double free here fails the run.
    auto chain = std::make_unique<basic_matstream<TypeParam>>(rasm{1, 1});
    EXPECT_EQ(chain->count(), 0);
    EXPECT_EQ(chain->first(), chain->last());
    chain.reset();
}

TEST(MatrixFailures, OverflowInARowOperationLeavesTheChainIntact) {
    auto chain = chainOf<std::int32_t>({{"1", "1"}, {"-2147483648", "1"}});
    auto* m = chain->appendCopy();
    compl k;
    k = parseCellText<std::int32_t>("2", ",");
    EXPECT_THROW(m->addRowMultiple(1, 0, k), EIntOverflow);
    // Column 0 overflowed first, so nothing was stored.
    EXPECT_EQ(rowsOf(*m), rowsOf(*chain->first()));
}

} // namespace
} // namespace korvalen

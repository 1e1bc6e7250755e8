// Display texts back to exact values.
#include "command/exact_value.h"

#include <gtest/gtest.h>
#include <ostream>

namespace korvalen {
namespace {

// Checks that exactValue turns a display text into the rational it stands for and throws
// std::invalid_argument for a malformed one, and that exactValues reads a whole block. A Good row
// gives the expected value as text too, which GMP parses independently of the function under test.
struct Good {
    const char* name;
    const char* text;
    const char* value; // canonical
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const Good& row, std::ostream* os) {
    *os << row.name;
}

class ExactValueGood : public ::testing::TestWithParam<Good> {};

TEST_P(ExactValueGood, ReadsTheValue) {
    // The string constructor of mpq_class does not reduce, and GMP compares rationals correctly
    // only in canonical form.
    mpq_class expected(GetParam().value);
    expected.canonicalize();
    EXPECT_EQ(exactValue(GetParam().text), expected);
}

// Results are in lowest terms with the sign in the numerator: in the last row, dividing by 2 and
// moving the sign turns the denominator -14 into 7.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExactValueGood,
    ::testing::Values(Good{"zero", "0", "0"}, Good{"integer", "3", "3"},
                      Good{"negative", "-3", "-3"}, Good{"fraction", "3/2", "3/2"},
                      Good{"negativeNumerator", "-3/2", "-3/2"},
                      Good{"signInDenominator", "1/-2", "-1/2"}, Good{"bothSigns", "-1/-2", "1/2"},
                      Good{"notInLowestTerms", "4/6", "2/3"},
                      Good{"beyond64Bits", "123456789012345678901234567890/-14",
                           "-61728394506172839450617283945/7"}),
    [](const auto& info) { return std::string(info.param.name); });

class ExactValueBad : public ::testing::TestWithParam<const char*> {};

TEST_P(ExactValueBad, IsRefused) {
    EXPECT_THROW(exactValue(GetParam()), std::invalid_argument) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Texts, ExactValueBad,
                         ::testing::Values("", "-", "1/", "/2", "1/0", "+3", " 3", "3 ", "1,5",
                                           "0x10", "1/2/3", "--1", "2e3"));

TEST(ExactValues, ReadsABlockRowByRow) {
    Step block;
    block.rows = 2;
    block.cols = 2;
    // The cells lie in one flat list, so with two columns the second row starts at index 2, with 0
    // and 7/3.
    block.cells = {"1", "1/-2", "0", "7/3"};
    const std::vector<mpq_class> expected{1, mpq_class(-1, 2), 0, mpq_class(7, 3)};
    EXPECT_EQ(exactValues(block), expected);
}

} // namespace
} // namespace korvalen

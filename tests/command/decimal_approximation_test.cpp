// Exact values as a spreadsheet's numbers: rounded once, from the exact value, to 15
// significant digits, in the user's notation.
#include "command/decimal_approximation.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalen {
namespace {

struct Row {
    const char* name;
    const char* value; // a GMP rational, "n/d"
    const char* separator;
    const char* text;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class Approximation : public ::testing::TestWithParam<Row> {};

TEST_P(Approximation, RoundsTheExactValue) {
    const mpq_class value(GetParam().value);
    EXPECT_EQ(decimalApproximation(value, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Approximation,
    ::testing::Values(Row{"zero", "0", ",", "0"}, Row{"integer", "-120", ",", "-120"},
                      Row{"half", "-1/2", ",", "-0,5"},
                      // The 15th digit of 6.666... rounds up.
                      Row{"twentyThirds", "20/3", ",", "6,66666666666667"},
                      Row{"point", "1/3", ".", "0.333333333333333"},
                      // 0.1 + 0.2 as a double is 0.30000000000000004; exactly it is 0.3.
                      Row{"noBinaryError", "3/10", ",", "0,3"},
                      // A tie at the 16th digit goes away from zero, either sign.
                      Row{"tieUp", "1000000000000005/10000000000000000", ",", "0,100000000000001"},
                      Row{"tieDown", "-1000000000000005/10000000000000000", ",",
                          "-0,100000000000001"},
                      // 9.999... rounds to 10: one digit more before the separator.
                      Row{"carry", "99999999999999999/10000000000000000", ",", "10"},
                      Row{"fifteenDigits", "999999999999999", ",", "999999999999999"},
                      Row{"sixteenDigits", "1234567890123456", ",", "1,23456789012346E+15"},
                      Row{"huge", "10000000000000000000000000000000000000000", ",", "1E+40"},
                      Row{"smallPositional", "1/100000", ",", "0,00001"},
                      Row{"smallExponent", "-1/1000000", ",", "-1E-06"},
                      Row{"tinyMantissa", "25/10000000000", ",", "2,5E-09"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApproximationTable, RowByRowWithTabs) {
    ExactBlock block(rasm{2, 2}, {mpq_class(1), mpq_class(20, 3), mpq_class(0), mpq_class(-1, 8)});
    EXPECT_EQ(decimalApproximationTable(block, ","), "1\t6,66666666666667\n0\t-0,125\n");
    EXPECT_EQ(decimalApproximationTable(ExactBlock(), ","), "");
}

} // namespace
} // namespace korvalen

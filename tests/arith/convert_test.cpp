/*
 * Checks the conversions between text and 32-bit integers. A table pairs each text with either its
 * value or a refusal, and the parameterised test walks the table by index, so the same index also
 * yields a readable test name. Leading blanks, a plus sign and leading zeros are accepted, while
 * trailing blanks, hexadecimal, exponents and out-of-range numbers raise EConvertError.
 */
#include "arith/convert.h"
#include "arith/exceptions.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace korvalen {
namespace {

// The value is read only when the text is good; in refused rows it is a filler 0.
struct IntCase {
    const char* text;
    bool good;
    std::int32_t value;
};

const IntCase intCases[] = {
    {"10", true, 10},
    {"0", true, 0},
    {"-5", true, -5},
    {"+7", true, 7},
    {"  12", true, 12},
    {"007", true, 7},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"99999999999", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"12 ", false, 0},
    {"1,5", false, 0},
    {"abc", false, 0},
    {"--1", false, 0},
    {"+-1", false, 0},
    {"0x10", false, 0},
    {"-", false, 0},
    {"1e3", false, 0},
};

class StrToIntRow : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StrToIntRow, AcceptsOnlyWholeNumbersInRange) {
    const IntCase& c = intCases[GetParam()];
    if (c.good)
        EXPECT_EQ(StrToInt(c.text), c.value);
    else
        EXPECT_THROW(StrToInt(c.text), EConvertError);
}

// "r3_minus5" for row 3, "-5"; blanks become "_", other characters their code.
std::string intRowName(std::size_t index) {
    // GoogleTest needs unique names made of letters, digits and underscores. The index keeps them
    // unique, and "1,5" in row 13 becomes "r13_1x445", since a comma has code 44.
    std::string name = "r" + std::to_string(index) + "_";
    for (const char* p = intCases[index].text; *p; ++p) {
        const char ch = *p;
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            name += ch;
        else if (ch == '-')
            name += "minus";
        else if (ch == '+')
            name += "plus";
        else if (ch == ' ')
            name += "_";
        else
            name += "x" + std::to_string(static_cast<unsigned char>(ch));
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, StrToIntRow, ::testing::Range<std::size_t>(0, std::size(intCases)),
                         [](const auto& info) { return intRowName(info.param); });

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    // The smallest value has no positive 32-bit counterpart, so it cannot be converted by negating
    // it first.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

} // namespace
} // namespace korvalen

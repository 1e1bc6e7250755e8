#include "arith/convert.h"
#include "arith/exceptions.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

struct IntCase {
    const char* text;
    bool good;
    std::int32_t value;
};

TEST(StrToInt, AcceptsOnlyWholeNumbersInRange) {
    const IntCase cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        if (c.good)
            EXPECT_EQ(StrToInt(c.text), c.value);
        else
            EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

} // namespace
} // namespace korvalen

// Display texts split into sign, numerator and denominator.
#include "command/display_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

// Runs splitDisplayText over texts it must split, texts it must refuse, and generated digit
// strings with one byte spoiled at a time. Each Good row is one case of the parameterised suite,
// which compares the sign flag and the two digit strings; a refusal must be std::invalid_argument.
// The expected parts carry no minus sign, and an empty denominator means that the text has no
// slash.
struct Good {
    const char* name;
    const char* text;
    bool negative;
    const char* numerator;
    const char* denominator;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Good& row, std::ostream* out) {
    *out << row.name;
}

class SplitDisplayText : public ::testing::TestWithParam<Good> {};

TEST_P(SplitDisplayText, GivesTheParts) {
    const DisplayParts parts = splitDisplayText(GetParam().text);
    EXPECT_EQ(parts.negative, GetParam().negative);
    EXPECT_EQ(parts.numerator, GetParam().numerator);
    EXPECT_EQ(parts.denominator, GetParam().denominator);
}

// The flag combines both signs: 1/-2 is negative, -1/-2 is not, and -0 is not because zero has no
// sign. The last row has 21 and 20 digits, so neither part fits a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(Texts, SplitDisplayText,
                         ::testing::Values(Good{"zero", "0", false, "0", ""},
                                           Good{"integer", "17", false, "17", ""},
                                           Good{"negativeInteger", "-3", true, "3", ""},
                                           Good{"fraction", "3/2", false, "3", "2"},
                                           Good{"negativeNumerator", "-3/2", true, "3", "2"},
                                           Good{"signInDenominator", "1/-2", true, "1", "2"},
                                           Good{"bothSigns", "-1/-2", false, "1", "2"},
                                           Good{"minusZero", "-0", false, "0", ""},
                                           Good{"beyond64Bits",
                                                "-123456789012345678901/98765432109876543210", true,
                                                "123456789012345678901", "98765432109876543210"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitDisplayText, RefusesTextsThatAreNoValue) {
    // 1/-0 stands beside 1/0 because a zero denominator must also be found behind a sign. One
    // minus may precede each number, so --1 is refused although -1/-2 splits.
    for (const char* text : {"", "-", "1/", "/2", "1/0", "1/-0", "+3", " 3", "3 ", "1,5", "x",
                             "1/2/3", "--1", "2e3", "0x10", "\\frac"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(splitDisplayText(text), std::invalid_argument);
    }
}

TEST(SplitDisplayText, LongTextsAreCheckedToTheirLastByte) {
    // Texts of every length across the eight-byte words, a byte that is no digit at
    // every place of either side.
    for (std::size_t length = 1; length <= 19; ++length) {
        std::string digits(length, '0');
        // The digits cycle through 1 to 9, so length 11 gives 12345678912. Without a zero, no
        // denominator can be refused for being zero.
        for (std::size_t i = 0; i < length; ++i)
            digits[i] = static_cast<char>('1' + i % 9);
        SCOPED_TRACE(digits);
        const std::string fraction = digits + "/" + digits; // the parts point into it
        const DisplayParts parts = splitDisplayText(fraction);
        EXPECT_EQ(parts.numerator, digits);
        EXPECT_EQ(parts.denominator, digits);
        // The colon follows '9' in ASCII, and 0xba is the colon with its top bit set. Slash and
        // minus are left out since they can leave a valid text: 123 would become 1/3 or -23.
        for (std::size_t at = 0; at < length; ++at)
            for (const char bad : {'.', ':', ' ', 'a', '\0', '\x80', '\xba', '\xff'}) {
                std::string wrong = digits;
                wrong[at] = bad;
                EXPECT_THROW(splitDisplayText(wrong), std::invalid_argument) << at;
                EXPECT_THROW(splitDisplayText(digits + "/" + wrong), std::invalid_argument) << at;
                EXPECT_THROW(splitDisplayText(wrong + "/" + digits), std::invalid_argument) << at;
            }
    }
}

} // namespace
} // namespace korvalen

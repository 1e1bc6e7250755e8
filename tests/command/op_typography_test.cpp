// Row operations in a textbook's typography and in Russian words.
#include "command/op_typography.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

// Pins the exact characters in which a row operation is written, as a formula and as a Russian
// sentence. Each case pairs one RowOp with both renderings, and a single parameterised test checks
// the two. Rows count from 0 in a RowOp and from 1 in the texts, so an exchange of 1 and 2 reads
// R₂ ↔ R₃. The expected strings use the typographic minus, not the hyphen that the factor texts
// carry.
struct Case {
    const char* name;
    RowOp op;
    const char* textbook;
    const char* words;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Typography : public ::testing::TestWithParam<Case> {};

TEST_P(Typography, TextbookFormAndWords) {
    EXPECT_EQ(textbookOp(GetParam().op), GetParam().textbook);
    EXPECT_EQ(opInWords(GetParam().op), GetParam().words);
}

// GMP does not reduce a fraction read from text, yet its comparisons and arithmetic expect lowest
// terms with a positive denominator; "2/4" must become 1/2 first.
mpq_class q(const char* text) {
    mpq_class v(text);
    v.canonicalize();
    return v;
}

// Factors of 1 and −1 are dropped from the formula, leaving at most a sign, but the sentence still
// spells them out.
INSTANTIATE_TEST_SUITE_P(
    Ops, Typography,
    ::testing::Values(Case{"exchange",
                           {RowOp::Kind::exchange, 1, 2, 1, ""},
                           "R₂ ↔ R₃",
                           "поменять местами строки 2 и 3"},
                      Case{"addNegative",
                           {RowOp::Kind::addMultiple, 2, 0, q("-3/2"), "-3/2"},
                           "R₃ → R₃ − 3/2·R₁",
                           "к строке 3 прибавить строку 1, умноженную на −3/2"},
                      // The report's text may carry the sign in the denominator; the typography
                      // follows the exact value.
                      Case{"signInDenominatorText",
                           {RowOp::Kind::addMultiple, 2, 0, q("-3/2"), "3/-2"},
                           "R₃ → R₃ − 3/2·R₁",
                           "к строке 3 прибавить строку 1, умноженную на −3/2"},
                      Case{"addPositive",
                           {RowOp::Kind::addMultiple, 0, 1, q("5"), "5"},
                           "R₁ → R₁ + 5·R₂",
                           "к строке 1 прибавить строку 2, умноженную на 5"},
                      Case{"addOne",
                           {RowOp::Kind::addMultiple, 0, 1, q("1"), "1"},
                           "R₁ → R₁ + R₂",
                           "к строке 1 прибавить строку 2, умноженную на 1"},
                      Case{"subtractOne",
                           {RowOp::Kind::addMultiple, 0, 1, q("-1"), "-1"},
                           "R₁ → R₁ − R₂",
                           "к строке 1 прибавить строку 2, умноженную на −1"},
                      Case{"scale",
                           {RowOp::Kind::scale, 0, 0, q("1/5"), "1/5"},
                           "R₁ → 1/5·R₁",
                           "строку 1 умножить на 1/5"},
                      Case{"scaleNegative",
                           {RowOp::Kind::scale, 3, 3, q("-2/3"), "-2/3"},
                           "R₄ → −2/3·R₄",
                           "строку 4 умножить на −2/3"},
                      Case{"scaleMinusOne",
                           {RowOp::Kind::scale, 1, 1, q("-1"), "-1"},
                           "R₂ → −R₂",
                           "строку 2 умножить на −1"},
                      Case{"twoDigitRows",
                           {RowOp::Kind::exchange, 9, 11, 1, ""},
                           "R₁₀ ↔ R₁₂",
                           "поменять местами строки 10 и 12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Subscripts, EveryDigit) {
    // The number holds each digit once, with the zero last, and still fits in a 32-bit int.
    EXPECT_EQ(subscriptDigits(1234567890), "₁₂₃₄₅₆₇₈₉₀");
    // -7/3 is already in lowest terms, so it needs no canonicalize.
    EXPECT_EQ(textbookValue(mpq_class(-7, 3)), "−7/3");
    EXPECT_EQ(textbookValue(mpq_class(0)), "0");
}

} // namespace
} // namespace korvalen

/*
 * Checks how cell texts are parsed, bounded and shown, both for the four-fraction values and for
 * the lean value the program stores. Tables pair a text with its expected outcome; expectOutcome
 * and expectLeanOutcome parse it, match the exception thrown to that outcome, and compare the
 * display text when nothing is thrown. Both helpers run over cellCases, so the two implementations
 * answer to the same rows, and a second table covers the lean parser with its bound lifted.
 * Further tests call fromDecimal directly and set it against a rule worked in doubles on random
 * decimals.
 */
#include "arith/celltext.h"
#include "tests/arith/four_fraction.h"
#include "tests/int_types.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>

namespace korvalen::reference {
namespace {

using testing::I;

// Abort stands for EAbort, Convert for EConvertError, and Ovfl for another Exception whose message
// is "ovfl".
enum class Outcome { Value, Abort, Convert, Ovfl };

// A refused row has a null shows, which the helpers never reach. The rows also fix the order of
// the checks: "2/" aborts for its missing side, but "x/" and "99999/" fail on the left side first.
// The bound holds for each side, not for the quotient, so "46340/0,1" is accepted and shows
// 463400.
struct CellCase {
    const char* text;
    Outcome outcome;
    const char* shows; // the display text once stored in a cell
};

constexpr auto V = Outcome::Value;
constexpr auto Abort = Outcome::Abort;
constexpr auto Conv = Outcome::Convert;
constexpr auto Ovfl = Outcome::Ovfl;

// With "," as the decimal separator.
const CellCase cellCases[] = {
    {"", V, "0"},
    {"5", V, "5"},
    {"-3", V, "-3"},
    {"+7", V, "7"},
    {"6/4", V, "3/2"},
    {"0/5", V, "0"},
    {"0,5", V, "1/2"},
    {"-0,5", V, "-1/2"},
    {"3,8", V, "19/5"},
    {"3,8/4,2", V, "19/21"},
    {"1,05", V, "21/20"},
    {"12,34", V, "617/50"},
    {"0,5/0,25", V, "2"},
    {"1,5E2", V, "150"},
    {"1,5e-1", V, "3/20"},
    {"1 / 2", V, "1/2"},
    {"  7  ", V, "7"},
    {"1/-2", V, "1/-2"},
    {"-1/-2", V, "1/2"},
    {"4/-1", V, "4/-1"},
    {"5/-5", V, "1/-1"},
    {"46340", V, "46340"},
    {"46340,0", V, "46340"},
    {"46341", Ovfl, nullptr},
    {"4634,1", Ovfl, nullptr},
    {"-100000", V, "-100000"},
    {"-2147483648", V, "-2147483648"},
    {"-2147483649", Ovfl, nullptr},
    {"1/50000", Ovfl, nullptr},
    {"46340/0,1", V, "463400"},
    {"0,000000001", V, "1/1000000000"},
    {"0,0000000001", Ovfl, nullptr},
    {"0,07", V, "7/100"},
    {"0,10", V, "1/10"},
    {"1E400", Ovfl, nullptr},
    {"1E-400", Ovfl, nullptr},
    {"0E400", V, "0"},
    {"0,1000000000000000055", Ovfl, nullptr},
    {"123456789012345678901234567890", Ovfl, nullptr},
    {"1E99999999999999999999", Ovfl, nullptr},
    {",", V, "0"},
    {"-,", V, "0"},
    {",5", V, "1/2"},
    {"5,", V, "5"},
    {",E5", V, "0"},
    {"/2", Abort, nullptr},
    {"2/", Abort, nullptr},
    {"/", Abort, nullptr},
    {"x/", Conv, nullptr},
    {"99999/", Ovfl, nullptr},
    {"1/2/3", Conv, nullptr},
    {" ", Conv, nullptr},
    {"1/ ", Conv, nullptr},
    {"3.8", Conv, nullptr},
    {"1 000", Conv, nullptr},
    {"1,2,3", Conv, nullptr},
    {"+-5", Conv, nullptr},
    {"- 5", Conv, nullptr},
    {"\t5", Conv, nullptr},
    {"1E", Conv, nullptr},
    {"1E+", Conv, nullptr},
    {"E5", Conv, nullptr},
    {"+", Conv, nullptr},
    {"0x10", Conv, nullptr},
    {"1/0", Conv, nullptr},
    {"0/0", Conv, nullptr},
    {"2/0,0", Conv, nullptr},
    {"2/-0", Conv, nullptr},
    {"x/0", Conv, nullptr},
};

// The fixture is empty and only carries the integer type, so that the suite repeats each
// TYPED_TEST for every type listed.
template <class Int> class CellTextTest : public ::testing::Test {};
TYPED_TEST_SUITE(CellTextTest, testing::IntTypes, testing::IntTypeNames);

// Runs one row on the four-fraction value. The handlers for particular types stand before the one
// for Exception, so that only what none of them takes is judged as a refusal by the bound.
template <class Int> void expectOutcome(const CellCase& c, std::string_view separator) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    basic_compl<Int> v;
    try {
        v = parseCellText<Int>(c.text, separator);
    } catch (const EAbort&) {
        EXPECT_EQ(c.outcome, Abort);
        return;
    } catch (const EConvertError&) {
        EXPECT_EQ(c.outcome, Conv);
        return;
    } catch (const EIntOverflow&) {
        // This fails whatever the row expects, an Ovfl row included: a text too large must be
        // refused by the parser's own check, not by arithmetic running over later.
        ADD_FAILURE() << "a cell text overflowed the arithmetic";
        return;
    } catch (const Exception& e) {
        EXPECT_EQ(c.outcome, Ovfl);
        EXPECT_EQ(e.message(), "ovfl");
        return;
    }
    // The assertion must leave the helper here: a text accepted against its row's expectation has
    // a null shows. It ends only this call, so a caller's loop goes on to its next row.
    ASSERT_EQ(c.outcome, V) << "accepted as " << formatValue(v);
    // The text settles the sign's place as well as the value: "1/-2" keeps its minus under the
    // bar, while "-1/-2" becomes 1/2.
    EXPECT_EQ(formatValue(v), c.shows);
}

TYPED_TEST(CellTextTest, SeparatorIsWhatTheCallerPasses) {
    const CellCase pointCases[] = {
        {"3.8", V, "19/5"}, {"3,8", Conv, nullptr}, {"0.07/.5", V, "7/50"}, {".", V, "0"}};
    for (const auto& c : pointCases)
        expectOutcome<TypeParam>(c, ".");
    // A separator of more than one byte, as some locales have.
    const CellCase multiByte[] = {{"2\xd9\xab"
                                   "5",
                                   V, "5/2"},
                                  {"2,5", Conv, nullptr}};
    // The literal above is in two pieces because a hex escape takes in every hex digit after it,
    // and the 5 would otherwise become part of the last byte.
    for (const auto& c : multiByte)
        expectOutcome<TypeParam>(c, "\xd9\xab");
}

TYPED_TEST(CellTextTest, SidesAreNotReducedBeforeTheStore) {
    // Here auto keeps what parseCellText returns, without the assignment to a cell value that
    // expectOutcome makes. The two sides are still apart at this point, 1/2 over 1/4, although the
    // table shows the same text as 2.
    auto v = parseCellText<TypeParam>("0,5/0,25", ",");
    EXPECT_EQ(v.reChisl, basic_drob<TypeParam>::raw(I<TypeParam>(1), I<TypeParam>(2)));
    EXPECT_EQ(v.reZnam, basic_drob<TypeParam>::raw(I<TypeParam>(1), I<TypeParam>(4)));
    EXPECT_TRUE(v.imChisl == basic_zero<TypeParam>.imChisl);
}

struct DecimalCase {
    const char* side;
    long long chisl, znam;
};

TYPED_TEST(CellTextTest, FromDecimalGivesDigitsOverPowerOfTen) {
    // The denominator is the power of ten left after the exponent and trailing decimal zeros are
    // taken in. "12,340" gives 1234/100, "1,5E2" has no places left and gives 150/1, and "0,25"
    // stays 25/100 instead of becoming 1/4.
    const DecimalCase cases[] = {
        {"0,1", 1, 10},    {"0,25", 25, 100},     {"46340", 46340, 1}, {"-0,5", -5, 10},
        {"1,5E2", 150, 1}, {"12,340", 1234, 100}, {"0", 0, 1},         {"7E-3", 7, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        auto f = fromDecimal<TypeParam>(readDecimal(c.side, ","));
        EXPECT_EQ(f.chisl, I<TypeParam>(c.chisl));
        EXPECT_EQ(f.znam, I<TypeParam>(c.znam));
        // The flag is false even where the fraction has no common factor, as in 1/10 or 7/1000.
        EXPECT_FALSE(f.reduced);
    }
}

// The rule that scales a double by 10 until it is whole, as a reference: wherever it
// accepts a text, the exact rule must give the same fraction.
std::optional<std::pair<long long, long long>> doubleRule(const std::string& pointText) {
    // strtod takes its decimal point from the C locale, so this rule needs the text spelled with a
    // point, not a comma.
    double x = std::strtod(pointText.c_str(), nullptr);
    int count = 0;
    // For 0.25 x goes through 2.5 to 25 with count 2, which gives 25/100. A product may be rounded
    // and miss the whole number it should reach; x then runs on past 9 places and the text is
    // refused, which is why this rule accepts less than the exact one.
    while (x != std::floor(x)) {
        x *= 10;
        ++count;
    }
    // The limits apply to the scaled numerator, so 4634.1 is refused for its 46341. Testing them
    // first also keeps the cast below within the range of long long.
    if (count > 9 || x > 46340 || x < -2147483648.0)
        return std::nullopt;
    long long d = 1;
    for (int i = 0; i < count; ++i)
        d *= 10;
    return std::pair{static_cast<long long>(x), d};
}

TEST(FromDecimal, AgreesWithTheDoubleRuleWhereverBothAccept) {
    // The fixed seed repeats the same draws on each run, so a failing text can be met again.
    std::mt19937 rng(20261222);
    int bothAccepted = 0;
    for (int n = 0; n < 600; ++n) {
        const bool negative = rng() % 2;
        // At most 9 places are drawn, so a refusal can come only from the numerator, as the last
        // check of the loop assumes.
        const int places = static_cast<int>(rng() % 10);
        // A whole part below 50 stays within the bound with two decimals (at most 4999), while one
        // below 50000 can pass 46340 by itself, so both verdicts turn up.
        std::string whole = std::to_string(rng() % (rng() % 2 ? 50 : 50000));
        std::string frac;
        for (int i = 0; i < places; ++i)
            frac += static_cast<char>('0' + rng() % 10);
        std::string text = (negative ? "-" : "") + whole + (places ? "," + frac : "");
        std::string pointText = (negative ? "-" : "") + whole + (places ? "." + frac : "");
        SCOPED_TRACE(text);

        // Stays empty when the exact rule refuses the text, which the checks below read as its
        // verdict.
        std::optional<std::pair<long long, long long>> exact;
        try {
            auto f = fromDecimal<std::int32_t>(readDecimal(text, ","));
            exact = std::pair<long long, long long>{f.chisl, f.znam};
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "ovfl");
        }
        auto reference = doubleRule(pointText);
        // The comparison goes one way only: a text refused by the double rule may still be
        // accepted by the exact one.
        if (reference) {
            ASSERT_TRUE(exact) << "the exact rule refused what the double rule accepts";
            EXPECT_EQ(*exact, *reference);
            ++bothAccepted;
        }
        // Up to 9 places, the exact rule accepts a text exactly when its scaled
        // numerator is within the bounds.
        std::string digits = whole + frac;
        // Trailing zeros of the decimals do not count towards the numerator: "500,00" starts as
        // 50000 and ends as 500, within the bound. Zeros of the whole part stay, because the loop
        // stops once frac is empty.
        while (digits.size() > 1 && digits.back() == '0' && !frac.empty() && frac.back() == '0') {
            digits.pop_back();
            frac.pop_back();
        }
        // At most 5 whole digits and 9 decimals make 14 digits, which fit a long long. The sign is
        // applied before the comparison because the bounds differ: 46340 above, but -2147483648
        // below.
        long long scaled = std::stoll(digits) * (negative ? -1 : 1);
        EXPECT_EQ(exact.has_value(), scaled <= 46340 && scaled >= -2147483648LL);
    }
    // Without this count the test would pass unnoticed if the double rule refused every text.
    EXPECT_GT(bothAccepted, 100) << "the table exercises too few common cases";
}

// The cell value the program stores: the same table, the same verdicts and texts.
void expectLeanOutcome(const CellCase& c, std::string_view separator,
                       korvalen::NumberBound bound = korvalen::NumberBound::classic) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    korvalen::compl v;
    try {
        v = korvalen::parseCellText(c.text, separator, bound);
    } catch (const EAbort&) {
        EXPECT_EQ(c.outcome, Abort);
        return;
    } catch (const EConvertError&) {
        EXPECT_EQ(c.outcome, Conv);
        return;
    } catch (const Exception& e) {
        EXPECT_EQ(c.outcome, Ovfl);
        EXPECT_EQ(e.message(), "ovfl");
        return;
    }
    // As in expectOutcome, the return on failure keeps a null shows out of the comparison below.
    ASSERT_EQ(c.outcome, V) << "accepted as " << korvalen::formatValue(v);
    EXPECT_EQ(korvalen::formatValue(v), c.shows);
}

// A row's name spells its text: "r12_1over_minus2" for row 12, "1/-2".
std::string rowName(std::size_t index, std::string_view text) {
    // GoogleTest wants parameter names that are unique and made of letters, digits and
    // underscores. The index keeps texts that spell alike apart and gives the empty text a name,
    // "r0_".
    std::string name = "r" + std::to_string(index) + "_";
    // Characters without a word of their own become x and their byte value, a point being x46. The
    // cast to unsigned char keeps bytes above 127 from giving a negative number, whose minus sign
    // a name may not hold.
    for (char ch : text) {
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            name += ch;
        else if (ch == ',')
            name += "comma";
        else if (ch == '/')
            name += "over";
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

// The parameter is a row's index, from which both the test and its name look up the row, so each
// row runs and fails as a test of its own.
class LeanCellText : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LeanCellText, GrammarAndBounds) {
    expectLeanOutcome(cellCases[GetParam()], ",");
}

// Range leaves out its end, so the array's size covers exactly its rows, and a row added to the
// table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, LeanCellText, ::testing::Range<std::size_t>(0, std::size(cellCases)),
                         [](const auto& info) {
                             return rowName(info.param, cellCases[info.param].text);
                         });

// The four-fraction rules on both integer types, row by row.
class ReferenceCellText : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReferenceCellText, GrammarAndBounds) {
    {
        // The block ends this trace before the mpz run, so that a failure there is not labelled
        // int32 as well.
        SCOPED_TRACE("int32");
        expectOutcome<std::int32_t>(cellCases[GetParam()], ",");
    }
    SCOPED_TRACE("mpz");
    expectOutcome<mpz_class>(cellCases[GetParam()], ",");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReferenceCellText,
                         ::testing::Range<std::size_t>(0, std::size(cellCases)),
                         [](const auto& info) {
                             return rowName(info.param, cellCases[info.param].text);
                         });

TEST(LeanCellTextSeparator, IsWhatTheCallerPasses) {
    const CellCase pointCases[] = {
        {"3.8", V, "19/5"}, {"3,8", Conv, nullptr}, {"0.07/.5", V, "7/50"}, {".", V, "0"}};
    for (const auto& c : pointCases)
        expectLeanOutcome(c, ".");
}

// No double equals 0.07 exactly, so a parser working through one could miss 7/100; both integer
// types must reach it exactly.
TEST(FromDecimal, SeventyHundredthsIsExactOnBothTypes) {
    basic_compl<std::int32_t> a;
    basic_compl<mpz_class> b;
    a = parseCellText<std::int32_t>("0,07", ",");
    b = parseCellText<mpz_class>("0,07", ",");
    EXPECT_EQ(formatValue(a), "7/100");
    EXPECT_EQ(formatValue(b), "7/100");
}

// With the bound lifted: any integer or decimal side, at most 9 places, an exponent
// within ±1000; every other refusal as before.
const CellCase unboundedCases[] = {
    {"46341", V, "46341"},
    {"-46341", V, "-46341"},
    {"50000", V, "50000"},
    {"1/50000", V, "1/50000"},
    {"4634,1", V, "46341/10"},
    {"2147483648", V, "2147483648"},
    {"-2147483649", V, "-2147483649"},
    {"-99999999999999999999", V, "-99999999999999999999"},
    {"123456789012345678901234567890/3", V, "41152263004115226300411522630"},
    {"12345678901,5", V, "24691357803/2"},
    {"99999999999/-3", V, "33333333333/-1"},
    {"1/-2", V, "1/-2"},
    {"0,000000001", V, "1/1000000000"},
    {"1e-9", V, "1/1000000000"},
    {"1,5E2", V, "150"},
    {"2E20", V, "200000000000000000000"},
    {" 70000 / 3 ", V, "70000/3"},
    {"0,0000000001", Ovfl, nullptr},
    {"1e-10", Ovfl, nullptr},
    {"1E1001", Ovfl, nullptr},
    {"1E-1001", Ovfl, nullptr},
    {"0E2000", V, "0"}, // zero, as under the classic bound
    {"0E-6348/2", V, "0"},
    {"5/1E1001", Ovfl, nullptr},
    {"x", Conv, nullptr},
    {"1/0", Conv, nullptr},
    {"1/2/3", Conv, nullptr},
    {"/2", Abort, nullptr},
    {"2/", Abort, nullptr},
};

class UnboundedCellText : public ::testing::TestWithParam<std::size_t> {};

// Lifting the bound frees the size of the digits, not the number of places: "1e-9" passes and
// "1e-10" does not. "12345678901,5" is 123456789015/10, shown reduced by 5 as 24691357803/2.
TEST_P(UnboundedCellText, GrammarAndBounds) {
    expectLeanOutcome(unboundedCases[GetParam()], ",", korvalen::NumberBound::unbounded);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnboundedCellText,
                         ::testing::Range<std::size_t>(0, std::size(unboundedCases)),
                         [](const auto& info) {
                             return rowName(info.param, unboundedCases[info.param].text);
                         });

// Lifting the bound only adds: what the classic bound accepts means the same, and its
// other refusals stay.
TEST(UnboundedCellText, AcceptsWhatTheClassicBoundAcceptsAsItDoes) {
    // Ovfl rows are left out because their verdict may go either way once the bound is lifted:
    // "46341" is then accepted, while "0,0000000001" is still refused for its 10 places.
    for (const CellCase& c : cellCases)
        if (c.outcome != Ovfl)
            expectLeanOutcome(c, ",", korvalen::NumberBound::unbounded);
}

TEST(UnboundedCellText, ExponentAtTheLimitIsExact) {
    const korvalen::compl big =
        korvalen::parseCellText("1E1000", ",", korvalen::NumberBound::unbounded);
    EXPECT_EQ(korvalen::formatValue(big), "1" + std::string(1000, '0'));
    // The exponent -1000 is accepted here because the 1000 zeros of the digits cancel it and no
    // decimal place remains.
    const korvalen::compl scaled = korvalen::parseCellText("1" + std::string(1000, '0') + "E-1000",
                                                           ",", korvalen::NumberBound::unbounded);
    EXPECT_EQ(korvalen::formatValue(scaled), "1");
    // Within the exponent's limit, but 1000 places.
    EXPECT_THROW(korvalen::parseCellText("1E-1000", ",", korvalen::NumberBound::unbounded),
                 Exception);
}

} // namespace
} // namespace korvalen::reference

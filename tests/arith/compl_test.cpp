// The lean cell value: its rules, and its equivalence with the four-fraction rules
// (four_fraction.h) on long random sequences of the passes' operations.
#include "arith/celltext.h"
#include "arith/compl.h"
#include "tests/arith/four_fraction.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace korvalen {
namespace {

using Reference = reference::basic_compl<mpz_class>;

// Every literal in this test is read with a comma as the decimal separator, so texts such as
// "3,5/-4" are valid input here.
compl cell(const char* text) {
    return parseCellText(text, ",");
}

// Operands are cell texts, and the expected result is the exact text shown. The place of the minus
// sign therefore counts: a row expecting "1/-2" fails on "-1/2".
struct OpRow {
    const char* name;
    const char* left;
    char op;
    const char* right;
    const char* shows;
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const OpRow& row, std::ostream* os) {
    *os << row.name;
}

class LeanArithmetic : public ::testing::TestWithParam<OpRow> {};

// Any character other than '+', '-' and '*' falls through to division, so a row must use one of
// the four operators.
compl apply(const compl &l, char op, const compl &r) {
    return op == '+' ? l + r : op == '-' ? l - r : op == '*' ? l * r : l / r;
}

// The result is compared as text because equal rationals can be shown in two ways, and a
// comparison of plain values would miss a sign that moved between numerator and denominator.
TEST_P(LeanArithmetic, ShowsWhatTheSystemShows) {
    const OpRow& row = GetParam();
    EXPECT_EQ(formatValue(apply(cell(row.left), row.op, cell(row.right))), row.shows);
}

// Several rows differ only in where the sign lands. 1 / -2 shows -1/2, but 1 / (1/-2) shows 2/-1.
// Adding 1/-2 to itself keeps the sign below and gives 1/-1, while 1/-2 + 1/-3 has different
// denominators and gives -5/6, with the sign on top.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeanArithmetic,
    ::testing::Values(OpRow{"product_of_negatives", "-1/2", '*', "-2/3", "1/3"},
                      OpRow{"zero_minus", "0", '-', "3/4", "-3/4"},
                      OpRow{"one_over_minus_two_sign_in_numerator", "1", '/', "-2", "-1/2"},
                      OpRow{"quotient_by_fraction", "3/4", '/', "9/8", "2/3"},
                      OpRow{"quotient_by_negative_denominator", "1", '/', "1/-2", "2/-1"},
                      OpRow{"sum_with_sign_in_denominator", "1/-2", '+', "1/-2", "1/-1"},
                      OpRow{"sum_of_both_signs", "1/-2", '+', "-1/2", "1/-1"},
                      OpRow{"sum_with_different_denominators", "1/-2", '+', "1/-3", "-5/6"},
                      OpRow{"zero_plus_sign_in_denominator", "0", '+', "1/-2", "1/-2"},
                      OpRow{"product_with_sign_in_denominator", "1/-2", '*', "3", "3/-2"},
                      OpRow{"two_signs_in_denominators_cancel", "1/-2", '*', "1/-2", "1/4"},
                      OpRow{"difference_to_zero", "5/7", '-', "5/7", "0"},
                      OpRow{"quotient_of_negative_by_sign_in_denominator", "-1", '/', "1/-2", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeanCompl, ZeroOneAndEquality) {
    EXPECT_TRUE(constantsReady());
    EXPECT_EQ(formatValue(zero), "0");
    EXPECT_EQ(formatValue(one), "1");
    EXPECT_EQ(formatValue(compl()), "0");
    // A default-constructed value must be a usable zero, equal to the constant and shown the same
    // way.
    EXPECT_TRUE(compl() == zero);
    EXPECT_TRUE(cell("0/-7") == zero);
    EXPECT_TRUE(cell("0/-7").isZero());
    // Equality is stricter than numeric equality. Both sides are worth minus one half, but the
    // sign stands in different places, so they are unequal. Reduction does not matter: 6/4 equals
    // 3/2.
    EXPECT_FALSE(cell("1/-2") == cell("-1/2"));
    EXPECT_TRUE(cell("6/4") == cell("3/2"));
    EXPECT_TRUE(cell("-1/-2") == cell("1/2"));
    // Reduction keeps the sign where it was typed, and a denominator of -1 is still shown: 5/-5
    // becomes 1/-1, not -1.
    EXPECT_EQ(formatValue(cell("5/-5")), "1/-1");
    EXPECT_EQ(formatValue(cell("4/-1")), "4/-1");
    // The numerator and denominator come back as shown, 4 and -1, while value() gives the plain
    // signed rational, -4.
    EXPECT_EQ(cell("4/-1").numerator(), 4);
    EXPECT_EQ(cell("4/-1").denominator(), -1);
    EXPECT_EQ(cell("4/-1").value(), -4);
    // A sign in the denominator is only ever that of a negative value.
    EXPECT_FALSE(compl(mpq_class(1, 2), true).signInDenominator());
    // The magnitude 2147483648 is one more than a signed 32-bit integer can hold, so these two
    // texts check the extreme on either side of the fraction line.
    EXPECT_EQ(formatValue(cell("-2147483648")), "-2147483648");
    EXPECT_EQ(formatValue(cell("1/-2147483648")), "1/-2147483648");
}

TEST(LeanCompl, InPlaceRowOperationsAreTheOperators) {
    const char* texts[] = {"0", "1", "-1", "1/-2", "-1/2", "3/-4", "5", "2/3", "-7/-9"};
    // One scratch number serves all the calls, so whatever an earlier addProduct left in it must
    // not affect a later one.
    mpq_class scratch;
    for (const char* a : texts)
        for (const char* b : texts)
            for (const char* k : texts) {
                SCOPED_TRACE(std::string(a) + " + " + b + " * " + k);
                compl dst = cell(a);
                dst.addProduct(cell(b), cell(k), scratch);
                // The product stands on the left of the sum, as in the reference formula used
                // below. For a = 1, b = 2/3 and k = 5, both sides are 10/3 + 1 = 13/3.
                EXPECT_TRUE(dst == cell(b) * cell(k) + cell(a));
                compl scaled = cell(a);
                scaled.multiplyBy(cell(k));
                EXPECT_TRUE(scaled == cell(a) * cell(k));
            }
    compl self = cell("3/-2");
    // Destination and first factor are the same object here, so addProduct must finish reading the
    // factor before it overwrites the destination. The expected text is built from fresh cells.
    self.addProduct(self, cell("2"), scratch); // a row plus a multiple of itself
    EXPECT_EQ(formatValue(self), formatValue(cell("3/-2") * cell("2") + cell("3/-2")));
}

// A cell text of the kinds that matter to the sign: typed negative denominators, the
// smallest numerator, decimals, zeros.
std::string randomText(std::mt19937& rng) {
    // Denominators start at 1, so no text divides by zero. Kinds 7 to 11 reach the default branch,
    // which makes plain fractions five draws in twelve.
    std::uniform_int_distribution<int> kind(0, 11), small(-12, 12), den(1, 12);
    switch (kind(rng)) {
    case 0:
        return "0";
    case 1:
        return "-2147483648";
    case 2:
        return "1/-2147483648";
    case 3:
        return std::to_string(small(rng)) + "/-" + std::to_string(den(rng));
    case 4:
        // Both parts are negative, as in "-3/-4", so the parser has to cancel the two signs.
        return "-" + std::to_string(den(rng)) + "/-" + std::to_string(den(rng));
    case 5:
        // This yields a decimal numerator over a negative denominator: -3 and 4 give "-3,5/-4".
        return std::to_string(small(rng)) + ",5/-" + std::to_string(den(rng));
    case 6:
        return "0/-" + std::to_string(den(rng));
    default:
        return std::to_string(small(rng)) + "/" + std::to_string(den(rng));
    }
}

// The same value is held by both implementations. Each operation must be applied to both members
// with the operands in the same order, or the comparison means nothing.
struct Both {
    compl lean;
    Reference ref;
};

// A failed ASSERT returns only from this helper, not from the calling test, so a sequence
// continues after a mismatch reported here.
void expectSame(const Both& v, const std::string& how) {
    ASSERT_EQ(formatValue(v.lean), reference::formatValue(v.ref)) << how;
}

TEST(LeanCompl, EqualsTheFourFractionRulesOnLongRandomSequences) {
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open,
    // so another standard library may produce other texts from it.
    std::mt19937 rng(46340);
    const auto& refZero = reference::basic_zero<mpz_class>;
    const auto& refOne = reference::basic_one<mpz_class>;
    int signsInDenominator = 0;
    for (int sequence = 0; sequence < 300; ++sequence) {
        // A pool of values, combined as the passes combine them.
        std::vector<Both> pool;
        for (int i = 0; i < 6; ++i) {
            const std::string t = randomText(rng);
            Both v{parseCellText(t, ","), {}};
            v.ref = reference::parseCellText<mpz_class>(t, ",");
            expectSame(v, "parsed " + t);
            pool.push_back(std::move(v));
        }
        for (int step = 0; step < 60; ++step) {
            // The two indices may coincide, so cases such as x - x and x / x occur too.
            const std::size_t a = rng() % pool.size(), b = rng() % pool.size();
            const int op = static_cast<int>(rng() % 6);
            Both r;
            std::string how = std::to_string(op) + " on " + formatValue(pool[a].lean) + ", " +
                              formatValue(pool[b].lean);
            switch (op) {
            case 0: // the factor of an elimination: 0 - x / pivot
                // Division by zero is skipped. The continue belongs to the step loop, so the step
                // is used up and the pool stays as it was.
                if (pool[b].lean.isZero())
                    continue;
                r.lean = zero - pool[a].lean / pool[b].lean;
                r.ref = refZero - pool[a].ref / pool[b].ref;
                break;
            case 1: // a row operation's cell: x * k + y
                r.lean = pool[a].lean;
                {
                    // The third operand is taken from the pool without another random draw: with
                    // six values, a = 2 and b = 5 pick index 1. When a is 0 it is the same value
                    // as b, which squares it.
                    mpq_class scratch;
                    r.lean.addProduct(pool[b].lean, pool[(a + b) % pool.size()].lean, scratch);
                }
                r.ref = pool[b].ref * pool[(a + b) % pool.size()].ref + pool[a].ref;
                break;
            case 2: // normalising: 1 / leading entry, then a scale
                if (pool[b].lean.isZero())
                    continue;
                r.lean = pool[a].lean;
                // The lean side scales in place and the reference multiplies by the same
                // reciprocal on the right, so the operand order agrees.
                r.lean.multiplyBy(one / pool[b].lean);
                r.ref = pool[a].ref * (refOne / pool[b].ref);
                break;
            case 3:
                r.lean = pool[a].lean - pool[b].lean;
                r.ref = pool[a].ref - pool[b].ref;
                break;
            case 4:
                r.lean = pool[a].lean + pool[b].lean;
                r.ref = pool[a].ref + pool[b].ref;
                break;
            default:
                r.lean = pool[a].lean * pool[b].lean;
                r.ref = pool[a].ref * pool[b].ref;
                break;
            }
            expectSame(r, how);
            // Equality as the passes see it, against every value in the pool.
            for (const Both& other : pool)
                ASSERT_EQ(r.lean == other.lean, r.ref == other.ref) << how;
            ASSERT_EQ(r.lean.isZero(), r.ref == refZero) << how;
            // The flag counts as 0 or 1, giving the number of results whose sign is in the
            // denominator.
            signsInDenominator += r.lean.signInDenominator();
            // Keep the numbers small enough to stay fast: replace a random member.
            if (mpz_sizeinbase(r.lean.value().get_den_mpz_t(), 2) < 200 &&
                mpz_sizeinbase(r.lean.value().get_num_mpz_t(), 2) < 200)
                pool[rng() % pool.size()] = std::move(r);
        }
    }
    // This guards the test itself: if hardly any result carried its sign below, agreement between
    // the two implementations would say little about the sign rules.
    EXPECT_GT(signsInDenominator, 300) << "too few values had their sign in the denominator";
}

} // namespace
} // namespace korvalen

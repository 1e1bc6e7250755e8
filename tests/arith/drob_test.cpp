/*
 * Exercises the fraction type on both 32-bit and arbitrary-precision integers, so that the two can
 * be held to the same rules. Fractions are built either raw, with the fields as given, or through
 * setValue, which brings them to lowest terms. The operators return the unreduced formula with the
 * reduced flag set, so a later reduce leaves it alone and only setValue simplifies it. Where a
 * 32-bit step goes out of range, EIntOverflow is expected, while mpz_class gives the exact result.
 */
#include "arith/drob.h"
#include "tests/int_types.h"

#include <climits>

namespace korvalen {
namespace {

using testing::I;

// The fields are stored unreduced but the flag is set, so raw(2, 4) stays 2/4 even after reduce.
template <class Int> basic_drob<Int> raw(long long n, long long d) {
    return basic_drob<Int>::raw(I<Int>(n), I<Int>(d));
}
template <class Int> basic_drob<Int> value(long long n, long long d) {
    basic_drob<Int> f;
    f.setValue(I<Int>(n), I<Int>(d));
    return f;
}

template <class Int> class DrobTest : public ::testing::Test {};
TYPED_TEST_SUITE(DrobTest, testing::IntTypes, testing::IntTypeNames);

// A blank is 0/0, which differs from the number zero, stored as 0/1 once reduced.
TYPED_TEST(DrobTest, NewFractionIsAReducedBlank) {
    basic_drob<TypeParam> f;
    EXPECT_EQ(f.chisl, 0);
    EXPECT_EQ(f.znam, 0);
    EXPECT_TRUE(f.reduced);
}

TYPED_TEST(DrobTest, SetChislBoundsEnteredNumeratorsOnly) {
    basic_drob<TypeParam> f;
    f.setChisl(I<TypeParam>(46340)).setZnam(I<TypeParam>(3));
    EXPECT_EQ(f.chisl, 46340);
    EXPECT_EQ(f.znam, 3);
    // It is setChisl that clears the flag; a later test shows that setZnam alone leaves it set.
    EXPECT_FALSE(f.reduced);

    // 46340 and 3 share no factor, so this changes only the flag. With the flag set again, the
    // refused call below can be seen not to clear it.
    f.reduce();
    try {
        f.setChisl(I<TypeParam>(46341));
        FAIL() << "46341 was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "ovfl");
    }
    // Nothing changed, the flag included.
    EXPECT_EQ(f.chisl, 46340);
    EXPECT_EQ(f.znam, 3);
    EXPECT_TRUE(f.reduced);

    // The bound applies to positive numerators only; negative ones pass down to the smallest
    // 32-bit value.
    f.setChisl(I<TypeParam>(-1000000));
    EXPECT_EQ(f.chisl, -1000000);
    f.setChisl(I<TypeParam>(INT32_MIN));
    EXPECT_EQ(f.chisl, INT32_MIN);
}

TYPED_TEST(DrobTest, SetZnamRefusesZeroAndKeepsTheFlag) {
    basic_drob<TypeParam> f;
    EXPECT_THROW(f.setZnam(I<TypeParam>(0)), Exception);
    f.setZnam(I<TypeParam>(-3));
    EXPECT_EQ(f.znam, -3);
    EXPECT_TRUE(f.reduced);
}

struct SetValueCase {
    const char* name;
    long long a, b;
    long long chisl, znam;
};

// The sign stays where it was unless both parts are negative: 6/-4 becomes 3/-2, and -6/-4 becomes
// 3/2. Zero becomes 0/1 whatever its denominator.
const SetValueCase setValueCases[] = {
    {"6_4", 6, 4, 3, 2},
    {"minus6_minus4", -6, -4, 3, 2},
    {"6_minus4", 6, -4, 3, -2},
    {"minus6_4", -6, 4, -3, 2},
    {"0_minus5", 0, -5, 0, 1},
    {"7_1", 7, 1, 7, 1},
    {"4_minus1", 4, -1, 4, -1},
    {"minus4_minus1", -4, -1, 4, 1},
    {"5_minus5", 5, -5, 1, -1},
    {"100000_1_no_bound", 100000, 1, 100000, 1},
    {"large_coprime_by_euclid", 2147483646, 2147483647, 2147483646, 2147483647},
    {"large_common_factor", 2147483646, 1073741823, 2, 1},
    {"min_over_one_needs_no_magnitude", INT32_MIN, 1, INT32_MIN, 1},
};

void PrintTo(const SetValueCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Int> void expectSetValue(const SetValueCase& c) {
    auto f = value<Int>(c.a, c.b);
    EXPECT_EQ(f.chisl, I<Int>(c.chisl));
    EXPECT_EQ(f.znam, I<Int>(c.znam));
    EXPECT_TRUE(f.reduced);
}

class DrobSetValue : public ::testing::TestWithParam<SetValueCase> {};

// On both integer types.
TEST_P(DrobSetValue, BringsToLowestTermsKeepingTheSign) {
    {
        // The inner block ends this trace before the second run, so a failure there is labelled
        // with its own integer type only.
        SCOPED_TRACE("int32");
        expectSetValue<std::int32_t>(GetParam());
    }
    SCOPED_TRACE("mpz");
    expectSetValue<mpz_class>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, DrobSetValue, ::testing::ValuesIn(setValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TYPED_TEST(DrobTest, ReduceChecksTheDenominatorFirstAndHonoursTheFlag) {
    auto zeroDen = raw<TypeParam>(3, 0); // flag set, yet the check still runs
    EXPECT_THROW(zeroDen.reduce(), Exception);
    basic_drob<TypeParam> f;
    EXPECT_THROW(f.setValue(I<TypeParam>(1), I<TypeParam>(0)), Exception);

    basic_drob<TypeParam> z;
    // Setting the numerator clears the flag, so reduce does its work here and turns 0/7 into 0/1.
    z.setChisl(I<TypeParam>(0)).setZnam(I<TypeParam>(7));
    z.reduce();
    EXPECT_EQ(z, raw<TypeParam>(0, 1));

    auto five = raw<TypeParam>(5, 1);
    // Clearing the flag by hand forces reduce to run on a fraction already in lowest terms, which
    // must come out unchanged.
    five.reduced = false;
    five.reduce();
    EXPECT_EQ(five, raw<TypeParam>(5, 1));

    auto sum = raw<TypeParam>(1, 2) + raw<TypeParam>(1, 2);
    sum.reduce(); // the flag of a raw result is set: nothing changes
    EXPECT_EQ(sum, raw<TypeParam>(2, 2));
}

struct ArithCase {
    const char* name;
    char op;
    long long ln, ld, rn, rd;
    long long rawN, rawD; // the formula's result, not reduced
    long long lowN, lowD; // after setValue
};

// Equal denominators are kept: 1/2 + 1/2 gives 2/2. Different ones are multiplied even if one
// divides the other: 1/2 + 2/4 gives (1*4 + 2*2)/(2*4) = 8/8. Dividing 1/2 by 0/1 gives
// (1*1)/(2*0) = 1/0.
const ArithCase arithCases[] = {
    {"half_plus_half", '+', 1, 2, 1, 2, 2, 2, 1, 1},
    {"half_plus_two_quarters", '+', 1, 2, 2, 4, 8, 8, 1, 1},
    {"half_plus_third", '+', 1, 2, 1, 3, 5, 6, 5, 6},
    {"half_minus_third", '-', 1, 2, 1, 3, 1, 6, 1, 6},
    {"third_minus_third", '-', 1, 3, 1, 3, 0, 3, 0, 1},
    {"product", '*', 2, 3, 3, 4, 6, 12, 1, 2},
    {"quotient", '/', 1, 2, 3, 4, 4, 6, 2, 3},
    {"quotient_by_zero_gives_zero_denominator", '/', 1, 2, 0, 1, 1, 0, 0, 0},
};

void PrintTo(const ArithCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Int> void expectArithmetic(const ArithCase& c) {
    auto l = raw<Int>(c.ln, c.ld);
    auto r = raw<Int>(c.rn, c.rd);
    basic_drob<Int> res = c.op == '+' ? l + r : c.op == '-' ? l - r : c.op == '*' ? l * r : l / r;
    EXPECT_EQ(res.chisl, I<Int>(c.rawN));
    EXPECT_EQ(res.znam, I<Int>(c.rawD));
    EXPECT_TRUE(res.reduced);
    // Division by zero does not raise by itself; the zero denominator is caught when the result is
    // reduced. Such a row has no lowest terms, so the check stops here.
    if (c.rawD == 0) {
        EXPECT_THROW(res.reduce(), Exception);
        return;
    }
    res.reduce();
    EXPECT_EQ(res, raw<Int>(c.rawN, c.rawD)) << "reduce changed a raw result";
    // setValue takes the same two numbers but ignores the earlier flag, so it does simplify: 6/12
    // becomes 1/2.
    basic_drob<Int> low;
    low.setValue(res.chisl, res.znam);
    EXPECT_EQ(low, raw<Int>(c.lowN, c.lowD));
}

class DrobArithmetic : public ::testing::TestWithParam<ArithCase> {};

TEST_P(DrobArithmetic, ReturnsTheRawFormula) {
    {
        SCOPED_TRACE("int32");
        expectArithmetic<std::int32_t>(GetParam());
    }
    SCOPED_TRACE("mpz");
    expectArithmetic<mpz_class>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, DrobArithmetic, ::testing::ValuesIn(arithCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No cross-multiplication takes place, so 1/2 and 2/4 are unequal, as are 1/-2 and -1/2. Callers
// must reduce first if they want equal values to match.
TYPED_TEST(DrobTest, EqualityComparesFieldsAsTheyStand) {
    EXPECT_TRUE(raw<TypeParam>(1, 2) == raw<TypeParam>(1, 2));
    EXPECT_FALSE(raw<TypeParam>(1, 2) == raw<TypeParam>(2, 4));
    EXPECT_FALSE(value<TypeParam>(1, -2) == value<TypeParam>(-1, 2));
    EXPECT_TRUE(raw<TypeParam>(0, 1) == raw<TypeParam>(0, 1));
}

// On 32 bits a result out of range raises EIntOverflow; never a wrapped value.
struct OverflowCase {
    const char* name;
    char op; // '+', '*', or 'r' for setValue (reduce needs the magnitudes)
    long long ln, ld, rn, rd;
    long long exactN, exactD; // what mpz_class gives
};

// An overflow in an intermediate step is enough. In cross_sum the numerator is 2147483647*3 + 1*2
// = 6442450943. In magnitude_of_min the result -1073741824/3 would fit, but the magnitude
// 2147483648 needed to reduce it does not.
const OverflowCase overflowCases[] = {
    {"product_of_numerators", '*', 46341, 1, 46341, 1, 2147488281LL, 1},
    {"product_of_denominators", '*', 1, 65536, 1, 65536, 1, 4294967296LL},
    {"sum_of_numerators", '+', INT32_MAX, 7, 1, 7, 2147483648LL, 7},
    {"cross_sum", '+', 2147483647, 2, 1, 3, 6442450943LL, 6},
    {"difference", '-', INT32_MIN, 1, 1, 1, -2147483649LL, 1},
    {"magnitude_of_min", 'r', INT32_MIN, 6, 0, 0, -1073741824, 3},
    {"negation_of_min", 'r', INT32_MIN, -1, 0, 0, 2147483648LL, 1},
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
    *os << c.name;
}

class DrobOverflowRow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(DrobOverflowRow, Int32RaisesWhereMpzIsExact) {
    const OverflowCase& c = GetParam();
    // The argument only carries the integer type, so the same expression runs on both. For 'r' the
    // right operand is unused.
    auto run = [&](auto tag) {
        using Int = decltype(tag);
        if (c.op == 'r')
            return value<Int>(c.ln, c.ld);
        auto l = raw<Int>(c.ln, c.ld), r = raw<Int>(c.rn, c.rd);
        return c.op == '+' ? l + r : c.op == '-' ? l - r : l * r;
    };
    EXPECT_THROW(run(std::int32_t{}), EIntOverflow);
    auto exact = run(mpz_class{});
    EXPECT_EQ(exact.chisl, I<mpz_class>(c.exactN));
    EXPECT_EQ(exact.znam, I<mpz_class>(c.exactD));
}

INSTANTIATE_TEST_SUITE_P(Rows, DrobOverflowRow, ::testing::ValuesIn(overflowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Since EIntOverflow derives from Exception, a handler for it must stand before one for Exception,
// or it would never be reached.
TEST(DrobOverflow, IsAnException) {
    // The reduction tells it apart from the other failures, but it is still one.
    EXPECT_THROW(raw<std::int32_t>(INT32_MAX, 1) + raw<std::int32_t>(1, 1), Exception);
}

} // namespace
} // namespace korvalen

// The four-fraction rules of the cell value, the reference the lean cell value is
// proven equal to (compl_test.cpp).
#include "tests/arith/four_fraction.h"
#include "tests/int_types.h"

namespace korvalen::reference {
namespace {

using testing::I;

// Cell text as a stored cell. The parser's result is assigned, not returned directly, because only
// operator= reduces: "6/4" comes back as 3 over 2, while "1/-2" keeps its sign in the denominator.
template <class Int> basic_compl<Int> cell(const char* text) {
    basic_compl<Int> v;
    v = parseCellText<Int>(text, ",");
    return v;
}
template <class Int> basic_drob<Int> frac(long long n, long long d) {
    return basic_drob<Int>::raw(I<Int>(n), I<Int>(d));
}

template <class Int> class ComplTest : public ::testing::Test {};
// A TYPED_TEST here runs once for each type in IntTypes, so its expectations must hold for all of
// them. Int32 overflow depends on the type and has a plain TEST instead.
TYPED_TEST_SUITE(ComplTest, testing::IntTypes, testing::IntTypeNames);

TYPED_TEST(ComplTest, DefaultValueIsZeroWithEveryFlagCleared) {
    basic_compl<TypeParam> v;
    for (const auto* f : {&v.reChisl, &v.reZnam, &v.imChisl, &v.imZnam})
        EXPECT_FALSE(f->reduced);
    EXPECT_EQ(v.reChisl.chisl, 0);
    EXPECT_EQ(v.reZnam.chisl, 1);
    EXPECT_EQ(v.re(), frac<TypeParam>(0, 1));
    EXPECT_EQ(v.im(), frac<TypeParam>(0, 1));
    EXPECT_TRUE(v == basic_zero<TypeParam>);
    EXPECT_EQ(formatValue(v), "0");
}

TYPED_TEST(ComplTest, ConstantsHoldZeroAndOne) {
    // This shows only that the two constants differ; the lines after it pin their values.
    EXPECT_TRUE(constantsReady<TypeParam>());
    EXPECT_EQ(basic_zero<TypeParam>.re(), frac<TypeParam>(0, 1));
    EXPECT_EQ(basic_one<TypeParam>.re(), frac<TypeParam>(1, 1));
    EXPECT_EQ(basic_one<TypeParam>.im(), frac<TypeParam>(0, 1));
    EXPECT_EQ(formatValue(basic_zero<TypeParam>), "0");
    EXPECT_EQ(formatValue(basic_one<TypeParam>), "1");
}

TYPED_TEST(ComplTest, SumIsRawUntilAssigned) {
    auto half = cell<TypeParam>("1/2");
    basic_compl<TypeParam> sum(half + half); // a copy keeps the raw parts
    EXPECT_EQ(sum.reChisl, frac<TypeParam>(2, 1));
    EXPECT_EQ(sum.reZnam, frac<TypeParam>(2, 1));
    EXPECT_EQ(sum.re(), frac<TypeParam>(1, 1));

    // Declared first and assigned after: initialising from the sum would bypass operator= and keep
    // the raw 2 over 2.
    basic_compl<TypeParam> stored;
    stored = half + half; // the assignment stores the normal form
    EXPECT_EQ(stored.reChisl.chisl, 1);
    EXPECT_EQ(stored.reZnam.chisl, 1);
    EXPECT_EQ(stored.reChisl.znam, 1);
    EXPECT_FALSE(stored.reChisl.reduced);
    EXPECT_EQ(formatValue(stored), "1");
}

struct OpCase {
    const char* name;
    const char* left;
    char op;
    const char* right;
    const char* shows; // the display text after assignment
};

// Some rows pin where the sign ends up. For 1 / (1/-2) the rule a * c over c * c gives 1/-2 over
// 1/4, that is 4/-2, which reduces to 2/-1 and not to -2.
const OpCase opCases[] = {
    {"product_of_negatives", "-1/2", '*', "-2/3", "1/3"},
    {"zero_minus", "0", '-', "3/4", "-3/4"},
    {"one_over_minus_two_sign_in_numerator", "1", '/', "-2", "-1/2"},
    {"quotient_by_fraction", "3/4", '/', "9/8", "2/3"},
    {"quotient_by_negative_denominator", "1", '/', "1/-2", "2/-1"},
    {"sum_with_sign_in_denominator", "1/-2", '+', "1/-2", "1/-1"},
    {"difference_to_zero", "5/7", '-', "5/7", "0"},
};

// Without this, GoogleTest would list a row by its bytes, which hold pointers.
void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Int> void expectArithmetic(const OpCase& c) {
    auto l = cell<Int>(c.left), r = cell<Int>(c.right);
    basic_compl<Int> v;
    // Any op other than +, - and * falls through to division. The assignment matters too:
    // formatValue does not reduce, so a raw sum such as 2 over 2 would not print as 1.
    v = c.op == '+' ? l + r : c.op == '-' ? l - r : c.op == '*' ? l * r : l / r;
    EXPECT_EQ(formatValue(v), c.shows);
    EXPECT_EQ(v.im(), frac<Int>(0, 1)) << "the imaginary part left 0";
}

class FourFractionArithmetic : public ::testing::TestWithParam<OpCase> {};

TEST_P(FourFractionArithmetic, OnCellValues) {
    {
        // The inner block ends this trace before the mpz run, so a failure there is not labelled
        // int32 as well.
        SCOPED_TRACE("int32");
        expectArithmetic<std::int32_t>(GetParam());
    }
    SCOPED_TRACE("mpz");
    expectArithmetic<mpz_class>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, FourFractionArithmetic, ::testing::ValuesIn(opCases),
                         [](const auto& info) { return std::string(info.param.name); });

TYPED_TEST(ComplTest, QuotientByZeroIsRefusedWhenRead) {
    // Dividing does not throw: both parts become 0 over 0, and copying the value does not read
    // them.
    auto q = basic_one<TypeParam> / basic_zero<TypeParam>;
    EXPECT_THROW(q.re(), Exception);
    basic_compl<TypeParam> v;
    // The assignment computes both re() and im() before it stores either, so the throw comes while
    // v is still untouched.
    EXPECT_THROW(v = q, Exception);
    EXPECT_TRUE(v == basic_zero<TypeParam>) << "a failed store leaves the value as it was";
}

TYPED_TEST(ComplTest, EqualityIsPartByPartInLowestTerms) {
    EXPECT_TRUE(cell<TypeParam>("0/5") == basic_zero<TypeParam>);
    EXPECT_TRUE((cell<TypeParam>("2/5") - cell<TypeParam>("4/10")) == basic_zero<TypeParam>);
    EXPECT_FALSE(cell<TypeParam>("1/-2") == cell<TypeParam>("-1/2"));
    EXPECT_TRUE(cell<TypeParam>("6/4") == cell<TypeParam>("3/2"));
    auto v = cell<TypeParam>("7/3");
    EXPECT_TRUE(v == v);
    EXPECT_FALSE(v == basic_one<TypeParam>);
}

TEST(ComplOverflow, Int32RaisesWhereMpzIsExact) {
    compl big;
    // 46340 squared is 2147395600, still within the int32 limit of 2147483647; the third factor
    // takes the product past it.
    big = parseCellText<std::int32_t>("46340", ",");
    EXPECT_THROW(big * big * big, EIntOverflow);
    basic_compl<mpz_class> exact, cube;
    exact = parseCellText<mpz_class>("46340", ",");
    cube = exact * exact * exact;
    EXPECT_EQ(formatValue(cube), "99510312104000");
}

TYPED_TEST(ComplTest, IsZeroAgreesWithEqualityToZero) {
    using V = basic_compl<TypeParam>;
    auto c = [](const char* t) { return cell<TypeParam>(t); };
    // The array elements are initialised, not assigned, so the results of the operators reach
    // isZero() with their raw parts.
    const V values[] = {
        V(),
        c("0"),
        c("0/-7"),
        c("5"),
        c("-1/2"),
        c("1/-2"),
        c("1/3") - c("1/3"), // raw 0/9
        c("2/5") * c("0"),   // raw product
        c("-3") + c("3"),    // raw sum
        c("1/4") / c("2"),   // raw quotient
    };
    // Nonzero rows count as much as zero ones: an isZero() that returned one fixed answer would
    // fail here.
    for (const auto& v : values)
        EXPECT_EQ(v.isZero(), v == basic_zero<TypeParam>) << formatValue(V(v));
    // A value with a zero denominator is refused as the comparison would refuse it.
    EXPECT_THROW((basic_one<TypeParam> / basic_zero<TypeParam>).isZero(), Exception);
}

} // namespace
} // namespace korvalen::reference

// Which characters may be the decimal separator, for korvalen-cli's option and the
// window's locale alike.
#include "arith/decimal_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalen {
namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The problem is the verdict expected for the separator.
struct SeparatorCase {
    const char* name;
    std::string separator;
    SeparatorProblem problem;
};
// Without this overload GoogleTest would print the struct as raw bytes.
void PrintTo(const SeparatorCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalSeparator : public ::testing::TestWithParam<SeparatorCase> {};

// Each row checks two functions against one verdict: an accepted separator must come back
// unchanged from usableSeparator, and a refused one must come back as a comma.
TEST_P(DecimalSeparator, IsUsedOnlyWhereItMeansNothingElse) {
    const SeparatorCase& row = GetParam();
    EXPECT_EQ(separatorProblem(row.separator), row.problem);
    // The window falls back to the comma for a separator its locale gives but the rule
    // refuses.
    EXPECT_EQ(std::string(usableSeparator(row.separator)),
              row.problem == SeparatorProblem::none ? row.separator : std::string(","));
}

// Length is judged in characters, not bytes: the two-byte "\xD9\xAB" is accepted, while its first
// byte alone is refused as notOneCharacter. The no-break space is also one character of two bytes,
// but is refused as a blank, just like the ordinary space.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalSeparator,
    ::testing::Values(SeparatorCase{"Comma", ",", SeparatorProblem::none},
                      SeparatorCase{"Point", ".", SeparatorProblem::none},
                      SeparatorCase{"ArabicDecimalSeparator", "\xD9\xAB", SeparatorProblem::none},
                      SeparatorCase{"Empty", "", SeparatorProblem::empty},
                      SeparatorCase{"TwoCharacters", ",,", SeparatorProblem::notOneCharacter},
                      SeparatorCase{"CutShortUtf8", "\xD9", SeparatorProblem::notOneCharacter},
                      SeparatorCase{"Digit", "7", SeparatorProblem::digit},
                      SeparatorCase{"Space", " ", SeparatorProblem::blankOrControl},
                      SeparatorCase{"NoBreakSpace", "\xC2\xA0", SeparatorProblem::blankOrControl},
                      SeparatorCase{"Minus", "-", SeparatorProblem::meaningful},
                      SeparatorCase{"Slash", "/", SeparatorProblem::meaningful},
                      SeparatorCase{"Exponent", "e", SeparatorProblem::meaningful},
                      SeparatorCase{"CellSeparator", ";", SeparatorProblem::meaningful}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen

// The slip named after "Неверный ввод" where one can be: the other decimal separator, a
// zero denominator; nothing for an accepted text or a refusal of another kind.
#include "command/refusal_hint.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

struct HintCase {
    const char* name;
    std::string text;
    std::string separator;
    std::string hint; // empty: none
};
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(RefusalHint, NamesTheSlip) {
    const HintCase& row = GetParam();
    const std::optional<std::string> hint = refusalHint(row.text, row.separator);
    EXPECT_EQ(hint.value_or(""), row.hint);
}

const std::string comma = "десятичный разделитель — запятая";
const std::string point = "десятичный разделитель — точка";
const std::string zero = "знаменатель равен нулю";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalHint,
    ::testing::Values(HintCase{"PointUnderAComma", "0.25", ",", comma},
                      HintCase{"CommaUnderAPoint", "0,25", ".", point},
                      HintCase{"PointInAFraction", "3.8/4,2", ",", comma},
                      HintCase{"BothSidesWithPoints", "1.5/2.5", ",", comma},
                      HintCase{"OtherSeparatorNamedInQuotes", "1,5", "'",
                               "десятичный разделитель — «'»"},
                      HintCase{"ZeroDenominator", "1/0", ",", zero},
                      HintCase{"ZeroWrittenWithDecimals", "2/0,00", ",", zero},
                      HintCase{"ZeroWithAnExponent", "2/0e5", ",", zero},
                      HintCase{"Accepted", "0,25", ",", ""}, HintCase{"Letters", "abc", ",", ""},
                      HintCase{"EmptyDenominator", "1/", ",", ""},
                      HintCase{"TwoPointsAreNoSlip", "1.2.3", ",", ""},
                      // Too large is its own message, with its own hint in the window.
                      HintCase{"AboveTheBound", "46341", ",", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen

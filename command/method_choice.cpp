/*
 * Translates methods and pivot rules to names and back; both directions spell out the same words,
 * so a renamed choice must change in both.
 */
#include "command/method_choice.h"

namespace korvalen {

std::optional<Method> methodNamed(std::string_view name) {
    if (name == "classic")
        return Method::classic;
    if (name == "gauss")
        return Method::gauss;
    if (name == "jordan")
        return Method::jordan;
    // Matching is exact and case-sensitive: "Gauss" ends here with no value, not with a default.
    return std::nullopt;
}

std::optional<PivotRule> pivotRuleNamed(std::string_view name) {
    if (name == "first")
        return PivotRule::first;
    if (name == "unit")
        return PivotRule::unit;
    if (name == "integer")
        return PivotRule::integer;
    return std::nullopt;
}

std::string nameOf(Method method) {
    switch (method) {
    case Method::classic:
        return "classic";
    case Method::gauss:
        return "gauss";
    case Method::jordan:
        return "jordan";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about an enumerator that lacks a case.
    return {};
}

std::string nameOf(PivotRule rule) {
    switch (rule) {
    case PivotRule::first:
        return "first";
    case PivotRule::unit:
        return "unit";
    case PivotRule::integer:
        return "integer";
    }
    return {};
}

} // namespace korvalen

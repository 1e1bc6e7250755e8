// The course's method and pivot rule as a value: what the options, the menus and the
// settings choose, and their names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

enum class Method {
    classic, // прямой и обратный ход: echelon form, then the reduced form
    gauss,   // метод Гаусса: the forward pass only, to an echelon form
    jordan, // метод Жордана-Гаусса: each step scales its pivot to 1 and clears its column
};

enum class PivotRule {
    first,   // the first row with a nonzero entry in the pivot column
    unit,    // the first row whose entry is 1 or -1, else the simplest entry
    integer, // fraction-free: a*Ri - b*Rp, then the new row divided by its entries' gcd
};

struct MethodChoice {
    Method method = Method::classic;
    PivotRule pivot = PivotRule::first;

    bool isClassic() const { return method == Method::classic && pivot == PivotRule::first; }
    friend bool operator==(const MethodChoice&, const MethodChoice&) = default;
};

// The names of the options and of the settings: "classic", "gauss", "jordan"; "first",
// "unit", "integer". Nothing for any other text.
std::optional<Method> methodNamed(std::string_view name);
std::optional<PivotRule> pivotRuleNamed(std::string_view name);
std::string nameOf(Method method);
std::string nameOf(PivotRule rule);

} // namespace korvalen

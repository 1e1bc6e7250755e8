// The step report's layout: the run header and one block per printed snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The line that opens every run: 66 asterisks.
inline constexpr std::string_view runHeader =
    "******************************************************************";

// The line that ends every block, between two empty lines: nine hyphens.
inline constexpr std::string_view blockSeparator = "---------";

// One row line: for each cell text t, t, a blank, the separator ",  " except after
// the last column, then 7 - 2 * length(t) alignment blanks when that is positive,
// after the last column too.
std::string rowLine(const std::vector<std::string_view>& cellTexts);

} // namespace korvalen

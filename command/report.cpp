#include "command/report.h"

namespace korvalen {

std::string rowLine(const std::vector<std::string_view>& cellTexts) {
    std::string line;
    std::size_t length = 0;
    for (const std::string_view t : cellTexts)
        length += t.size() + 10; // the text, its blank, the separator, alignment blanks
    line.reserve(length);
    for (std::size_t j = 0; j < cellTexts.size(); ++j) {
        const std::string_view t = cellTexts[j];
        line += t;
        line += ' ';
        if (j + 1 < cellTexts.size())
            line += ",  ";
        const std::ptrdiff_t blanks = 7 - 2 * static_cast<std::ptrdiff_t>(t.size());
        if (blanks > 0)
            line.append(static_cast<std::size_t>(blanks), ' ');
    }
    return line;
}

} // namespace korvalen

#include "command/report.h"

#include <cstring>

namespace korvalen {

std::string rowLine(const std::vector<std::string_view>& cellTexts) {
    // Each text, its blank, the separator but after the last, and blanks up to
    // seven less twice the text's length; the line's length is known first, so that
    // it is written in place.
    const auto blanks = [](std::size_t size) {
        return size < 4 ? static_cast<std::size_t>(7 - 2 * size) : std::size_t{0};
    };
    std::size_t length = 0;
    for (const std::string_view t : cellTexts)
        length += t.size() + 4 + blanks(t.size());
    if (!cellTexts.empty())
        length -= 3;
    std::string line(length, ' ');
    char* p = line.data();
    for (std::size_t j = 0; j < cellTexts.size(); ++j) {
        const std::string_view t = cellTexts[j];
        if (!t.empty())
            std::memcpy(p, t.data(), t.size());
        p += t.size() + 1;
        if (j + 1 < cellTexts.size()) {
            p[0] = ',';
            p += 3;
        }
        p += blanks(t.size());
    }
    return line;
}

} // namespace korvalen

#include "cli/grid_input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvalen {

std::optional<GridTexts> readGridText(std::istream& in) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells(1);
        for (char ch : line) {
            if (ch == '\t' || ch == ';')
                cells.emplace_back();
            else
                cells.back() += ch;
        }
        rows.push_back(std::move(cells));
    }
    auto blank = [](const std::vector<std::string>& r) { return r.size() == 1 && r[0].empty(); };
    while (!rows.empty() && blank(rows.back()))
        rows.pop_back();
    if (rows.empty())
        return std::nullopt;

    std::size_t width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.size());
    GridTexts grid(rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(width)});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    return grid;
}

} // namespace korvalen

#include "cli/grid_input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvalen {

namespace {
constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeBom = "\xFF\xFE";
constexpr std::string_view utf16BeBom = "\xFE\xFF";
} // namespace

std::optional<std::string> notTextReason(std::string_view bytes) {
    if (bytes.substr(0, 2) == utf16LeBom || bytes.substr(0, 2) == utf16BeBom)
        return "it starts with a UTF-16 byte-order mark (save it as UTF-8)";
    if (bytes.find('\0') != std::string_view::npos)
        return "it holds NUL bytes";
    return std::nullopt;
}

std::optional<GridTexts> readGridText(std::string_view text) {
    if (text.substr(0, utf8Bom.size()) == utf8Bom)
        text.remove_prefix(utf8Bom.size());

    std::vector<std::vector<std::string>> rows;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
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

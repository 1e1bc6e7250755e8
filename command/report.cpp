#include "command/report.h"

namespace korvalen {

std::string rowLine(const std::vector<std::string_view>& cellTexts) {
    std::string line;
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

template <class Int>
void writeReport(const basic_matrix<Int>& m, std::int32_t printedRows, std::int32_t printedCols,
                 std::vector<std::string>& lines) {
    std::vector<std::string_view> row(static_cast<std::size_t>(printedCols));
    for (std::int32_t r = 0; r < printedRows; ++r) {
        for (std::int32_t j = 0; j < printedCols; ++j)
            row[static_cast<std::size_t>(j)] = m.texts[j][r];
        lines.push_back(rowLine(row));
    }
    lines.emplace_back();
    lines.emplace_back("---------");
    lines.emplace_back();
}

template void writeReport(const basic_matrix<std::int32_t>&, std::int32_t, std::int32_t,
                          std::vector<std::string>&);
template void writeReport(const basic_matrix<mpz_class>&, std::int32_t, std::int32_t,
                          std::vector<std::string>&);

} // namespace korvalen

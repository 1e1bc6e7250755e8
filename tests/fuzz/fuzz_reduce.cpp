// A small grid built from arbitrary bytes, reduced by the whole command. A run either
// refuses with exactly the message its first bad cell calls for and writes nothing,
// or writes a report whose layout is exact, whose first block is the grid as entered
// and whose last block is the reduced row echelon form, computed here independently
// over GMP rationals.
//
// Input: byte 0 gives the rows (1 + b % 5), byte 1 the columns (1 + b % 5); the rest,
// split at '|', are the cell texts row by row, each cut to 12 bytes so that a run
// stays fast; cells without a text are empty.

#include "arith/celltext.h"
#include "arith/compl.h"
#include "command/messages.h"
#include "command/reduction.h"
#include "command/report.h"
#include "command/report_writer.h"
#include "tests/arith/four_fraction.h"
#include "tests/exact_matrix.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/display_text.h"

#include <algorithm>
#include <cstdint>
#include <gmpxx.h>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace korvalen;
using korvalen::fuzz::check;

constexpr std::size_t maxText = 12;
constexpr std::int32_t maxSide = 5;

using Rational = std::vector<std::vector<mpq_class>>; // [row][col]

// The grid as entered: its values and their display texts, sign where it was typed.
struct Entered {
    Rational values;
    std::vector<std::vector<std::string>> shows;
};

GridTexts gridFrom(const std::uint8_t* data, std::size_t size) {
    const std::int32_t rows = 1 + (size > 0 ? data[0] : 0) % maxSide;
    const std::int32_t cols = 1 + (size > 1 ? data[1] : 0) % maxSide;
    GridTexts grid(rasm{rows, cols});
    const std::string_view rest =
        size > 2 ? std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2)
                 : std::string_view();
    std::size_t cell = 0, start = 0;
    while (start <= rest.size() && cell < grid.texts.size()) {
        std::size_t bar = rest.find('|', start);
        if (bar == std::string_view::npos)
            bar = rest.size();
        grid.texts[cell++] = std::string(rest.substr(start, std::min(bar - start, maxText)));
        start = bar + 1;
    }
    return grid;
}

// The message the command owes a grid, from the first cell (column by column, top
// down) that the unbounded parser refuses; nothing when every cell is a number.
std::optional<std::string> expectedRefusal(const GridTexts& grid, Entered& entered,
                                           rasm& refusedAt) {
    entered.values.assign(grid.size.row, std::vector<mpq_class>(grid.size.col));
    entered.shows.assign(grid.size.row, std::vector<std::string>(grid.size.col));
    for (std::int32_t c = 0; c < grid.size.col; ++c)
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            try {
                reference::basic_compl<mpz_class> v;
                v = reference::parseCellText<mpz_class>(grid.text(r, c), ",");
                const auto part = v.re();
                entered.values[r][c] = mpq_class(part.chisl, part.znam);
                entered.values[r][c].canonicalize();
                entered.shows[r][c] = reference::formatValue(v);
            } catch (const EIntOverflow&) {
                check(false);
            } catch (const Exception& failure) {
                refusedAt = rasm{r, c};
                return messages::forFailure(failure);
            }
        }
    return std::nullopt;
}

std::size_t rank(const Rational& rref) {
    std::size_t n = 0;
    for (const auto& row : rref)
        n += std::any_of(row.begin(), row.end(), [](const mpq_class& v) { return sgn(v) != 0; });
    return n;
}

// The row line rule, written out again: text, blank, ",  " but after the last
// column, then 7 - 2 * length blanks when positive.
std::string rowLine(const std::vector<std::string>& texts) {
    std::string line;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        line += texts[j] + " ";
        if (j + 1 < texts.size())
            line += ",  ";
        const long blanks = 7 - 2 * static_cast<long>(texts[j].size());
        line.append(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ');
    }
    return line;
}

// A row line's cell texts: display texts hold neither blanks nor commas.
std::vector<std::string> cellTexts(const std::string& line) {
    std::vector<std::string> texts(1);
    for (char c : line) {
        if (c == ',')
            texts.emplace_back();
        else if (c != ' ')
            texts.back() += c;
    }
    return texts;
}

// The last row and column holding a nonzero value; (0, 0) when there is none.
rasm extentOf(const Rational& m) {
    rasm e;
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(m.size()); ++r)
        for (std::int32_t c = 0; c < static_cast<std::int32_t>(m[r].size()); ++c)
            if (sgn(m[r][c]) != 0) {
                e.row = std::max(e.row, r);
                e.col = std::max(e.col, c);
            }
    return e;
}

void checkRref(const Rational& m) {
    std::size_t previousLead = 0;
    bool seenZeroRow = false;
    for (std::size_t r = 0; r < m.size(); ++r) {
        std::size_t lead = 0;
        while (lead < m[r].size() && sgn(m[r][lead]) == 0)
            ++lead;
        if (lead == m[r].size()) {
            seenZeroRow = true;
            continue;
        }
        check(!seenZeroRow);                  // zero rows at the bottom
        check(r == 0 || lead > previousLead); // leading entries step to the right
        check(m[r][lead] == 1);
        for (std::size_t i = 0; i < m.size(); ++i)
            check(i == r || sgn(m[i][lead]) == 0); // alone in its column
        previousLead = lead;
    }
}

void checkReport(const std::vector<std::string>& lines, const Entered& entered) {
    const rasm extent = extentOf(entered.values);
    const std::size_t printedRows = static_cast<std::size_t>(extent.row) + 1;
    const std::size_t printedCols = static_cast<std::size_t>(extent.col) + 1;
    const std::size_t blockLines = printedRows + 3;

    check(!lines.empty() && lines[0] == runHeader);
    check((lines.size() - 1) % blockLines == 0);
    const std::size_t blocks = (lines.size() - 1) / blockLines;
    check(blocks >= 1);

    // The first block shows the grid as entered, within the extent.
    for (std::size_t r = 0; r < printedRows; ++r) {
        std::vector<std::string> shows(entered.shows[r].begin(),
                                       entered.shows[r].begin() + static_cast<long>(printedCols));
        check(lines[1 + r] == rowLine(shows));
    }

    std::vector<Rational> values;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t first = 1 + b * blockLines;
        Rational m(printedRows, std::vector<mpq_class>(printedCols));
        for (std::size_t r = 0; r < printedRows; ++r) {
            const std::vector<std::string> texts = cellTexts(lines[first + r]);
            check(texts.size() == printedCols);
            check(rowLine(texts) == lines[first + r]);
            for (std::size_t c = 0; c < printedCols; ++c) {
                const auto v = fuzz::readDisplayText(texts[c]);
                check(v.has_value());
                m[r][c] = mpq_class(v->numerator, v->denominator);
                m[r][c].canonicalize();
            }
        }
        check(lines[first + printedRows].empty());
        check(lines[first + printedRows + 1] == blockSeparator);
        check(lines[first + printedRows + 2].empty());
        // A run of equal snapshots is printed once, so neighbours differ.
        const auto rowsOf = [&](std::size_t start) {
            return lines.begin() + static_cast<long>(start);
        };
        check(b == 0 ||
              !std::equal(rowsOf(first), rowsOf(first + printedRows), rowsOf(first - blockLines)));
        values.push_back(std::move(m));
    }

    const Rational expected = testing::referenceRref(entered.values);
    checkRref(values.back());
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            const bool printed = r < printedRows && c < printedCols;
            check(printed ? values.back()[r][c] == expected[r][c] : sgn(expected[r][c]) == 0);
        }

    // The chain holds 2R + 2 snapshots, 3 for rank 0 or 1, and only an all-zero
    // matrix goes through unchanged.
    const std::size_t r = rank(expected);
    check(blocks <= std::max<std::size_t>(3, 2 * r + 2));
    check(r != 0 || blocks == 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initConstants();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const GridTexts grid = gridFrom(data, size);
    Entered entered;
    rasm refusedAt;
    const std::optional<std::string> owed = expectedRefusal(grid, entered, refusedAt);

    std::vector<std::string> lines;
    ReportWriter writer([&](const std::string& line) { lines.push_back(line); });
    const auto outcome = reduce(grid, ReduceOptions{}, writer);

    const auto* refused = std::get_if<Refusal>(&outcome);
    check((refused != nullptr) == owed.has_value());
    if (refused) {
        check(refused->message == *owed);
        check(refused->row == refusedAt.row && refused->col == refusedAt.col);
        check(refused->text == grid.text(refusedAt.row, refusedAt.col));
        check(lines.empty());
        return 0;
    }
    check(std::get<RunEnd>(outcome) == RunEnd::finished);
    checkReport(lines, entered);
    return 0;
}

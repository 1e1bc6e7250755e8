#include "command/reduction.h"

#include "command/messages.h"
#include "command/report.h"
#include "engine/matstream.h"

namespace korvalen {

namespace {

// Copies every non-empty grid text into the matrix; an empty cell keeps the empty
// text, which reads as 0. A cell of blanks is not empty and goes to the parser.
template <class Int> void readGrid(basic_matrix<Int>& m, const GridTexts& grid) {
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            if (!grid.text(r, c).empty())
                m.setText(rasm{r, c}, grid.text(r, c));
}

// One whole run on the integer type Int, its report collected in lines. A refused
// entry returns its message; EIntOverflow (only on 32 bits) leaves to the caller.
template <class Int>
std::optional<std::string> run(const GridTexts& grid, std::string_view separator,
                               std::vector<std::string>& lines) {
    if (!constantsReady<Int>())
        throw Exception("The constants zero and one have not been set");

    basic_matstream<Int> chain(grid.size);
    readGrid(*chain.at(chain.count()), grid);
    try {
        chain.first()->parseAll(separator);
    } catch (const EIntOverflow&) {
        throw;
    } catch (const EConvertError&) {
        return messages::badInput;
    } catch (const EAbort&) {
        return messages::badInput;
    } catch (const Exception&) {
        return messages::numberOutOfRange;
    }

    chain.forwardPass();
    chain.backwardPass();

    // Measured once, on the matrix as entered: no step puts a nonzero value outside it.
    const rasm extent = chain.at(0)->lastNonzero();
    lines.emplace_back(runHeader);
    for (std::int32_t i = 0; i <= chain.count();) {
        chain.at(i)->toTexts();
        writeReport(*chain.at(i), extent.row + 1, extent.col + 1, lines);
        ++i;
        while (i <= chain.count() && chain.at(i)->equals(*chain.at(i - 1)))
            ++i;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> reduceGrid(const GridTexts& grid, std::string_view decimalSeparator,
                                      const ReportSink& sink) {
    if (grid.size.row < 1 || grid.size.col < 1 ||
        grid.texts.size() != static_cast<std::size_t>(grid.size.row) * grid.size.col)
        throw Exception("The grid must have at least one row and one column");

    std::vector<std::string> lines;
    std::optional<std::string> refused;
    try {
        refused = run<std::int32_t>(grid, decimalSeparator, lines);
    } catch (const EIntOverflow&) {
        // The 32-bit run would have lost digits: throw it away and do it exactly.
        lines.clear();
        refused = run<mpz_class>(grid, decimalSeparator, lines);
    }
    if (refused)
        return refused;
    for (const std::string& line : lines)
        sink(line);
    return std::nullopt;
}

} // namespace korvalen

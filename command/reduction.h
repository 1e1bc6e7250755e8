// One run of the reduction, from the grid's cell texts to the step report.
//
// Every front end calls this: the main window (its pane is the sink), the terminal
// front end (stdout) and the tests (a vector of lines).
#pragma once

#include "engine/rasm.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The grid's cell texts, UTF-8, row by row: text(r, c) is texts[r * size.col + c].
struct GridTexts {
    rasm size;
    std::vector<std::string> texts;

    GridTexts() = default;
    explicit GridTexts(rasm s)
        : size(s), texts(static_cast<std::size_t>(s.row) * static_cast<std::size_t>(s.col)) {}
    std::string& text(std::int32_t r, std::int32_t c) {
        return texts[static_cast<std::size_t>(r) * size.col + c];
    }
    const std::string& text(std::int32_t r, std::int32_t c) const {
        return texts[static_cast<std::size_t>(r) * size.col + c];
    }
};

// Receives the report, one line at a time, without its line end.
using ReportSink = std::function<void(const std::string& line)>;

// Reduces the grid and writes the whole step report to the sink. On a malformed or
// over-large entry it writes nothing and returns the message to show the user
// ("Неверный ввод" or "Слишком большое/маленькое число в матрице"); on success it
// returns nothing. Any other failure leaves as an exception. The size must be at
// least 1 x 1. The report is exact: a run whose 32-bit arithmetic overflows is done
// again on unbounded integers before anything reaches the sink.
std::optional<std::string> reduceGrid(const GridTexts& grid, std::string_view decimalSeparator,
                                      const ReportSink& sink);

} // namespace korvalen

// Small helpers to write matrices row by row in tests, as the walk-throughs do.
#pragma once

#include "arith/celltext.h"
#include "engine/matstream.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace korvalen::testing {

using Rows = std::vector<std::vector<std::string>>;

// A run whose matrix holds these cell texts, parsed with "," as separator.
inline std::unique_ptr<matstream> runOf(const Rows& rows) {
    const rasm size{static_cast<std::int32_t>(rows.size()),
                    static_cast<std::int32_t>(rows.at(0).size())};
    auto run = std::make_unique<matstream>(size);
    for (std::int32_t r = 0; r < size.row; ++r)
        for (std::int32_t c = 0; c < size.col; ++c)
            run->current().set(r, c, parseCellText(rows[r][c], ","));
    return run;
}

// The display texts of a matrix's values, row by row.
inline Rows rowsOf(const matrix& m) {
    Rows out(static_cast<std::size_t>(m.rows()));
    for (std::int32_t r = 0; r < m.rows(); ++r)
        for (std::int32_t c = 0; c < m.cols(); ++c)
            out[r].push_back(formatValue(m.at(r, c)));
    return out;
}

inline std::string show(const Rows& rows) {
    std::string s;
    for (const auto& row : rows) {
        s += "(";
        for (std::size_t c = 0; c < row.size(); ++c)
            s += (c ? ", " : "") + row[c];
        s += ") ";
    }
    return s;
}

} // namespace korvalen::testing

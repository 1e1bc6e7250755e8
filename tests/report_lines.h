// Reading a step report back: its blocks and their cell texts.
#pragma once

#include "command/reduction.h"
#include "command/report.h"
#include "command/report_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen::testing {

// The outcome of one reduction: refused carries the message when the grid was refused and stays
// empty otherwise, while lines keeps what the writer emitted, in order.
struct Run {
    std::optional<std::string> refused;
    std::vector<std::string> lines;
};

// The first row sets the width, so rows must not be empty (at(0) throws) and no row may be longer
// than the first.
inline Run reduce(const std::vector<std::vector<std::string>>& rows, std::string_view sep = ",") {
    GridTexts grid(
        rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.at(0).size())});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    Run run;
    ReportWriter writer([&](const std::string& l) { run.lines.push_back(l); });
    ReduceOptions options;
    options.decimalSeparator = std::string(sep);
    const auto outcome = korvalen::reduce(grid, options, writer);
    if (const auto* refused = std::get_if<Refusal>(&outcome))
        run.refused = refused->message;
    else
        EXPECT_EQ(std::get<RunEnd>(outcome), RunEnd::finished);
    return run;
}

using Block = std::vector<std::vector<std::string>>;

// The blocks after the run header; each row line split into its cell texts.
inline std::vector<Block> blocksOf(const std::vector<std::string>& lines) {
    std::vector<Block> blocks;
    EXPECT_FALSE(lines.empty());
    // EXPECT_FALSE records a failure but does not stop, so this return keeps lines[0] from being
    // read out of range.
    if (lines.empty())
        return blocks;
    EXPECT_EQ(lines[0], runHeader);
    Block current;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            EXPECT_LT(i + 2, lines.size());
            if (i + 2 >= lines.size())
                break;
            EXPECT_EQ(lines[i + 1], blockSeparator);
            EXPECT_EQ(lines[i + 2], "");
            blocks.push_back(current);
            current.clear();
            // With the loop's own increment this lands on the next block's first row: a blank at
            // 3, separator at 4 and blank at 5 continue at 6.
            i += 2;
            continue;
        }
        std::vector<std::string> texts;
        std::string t;
        // The added comma closes the last cell, which would otherwise be lost: "1 ,  0 " gives "1"
        // and "0".
        for (char ch : lines[i] + ",") {
            if (ch == ',') {
                texts.push_back(t);
                t.clear();
            } else if (ch != ' ') {
                t += ch;
            }
        }
        current.push_back(texts);
    }
    // Rows still held here had no closing blank, separator and blank, so their block was never
    // stored.
    EXPECT_TRUE(current.empty()) << "the report ends inside a block";
    return blocks;
}

} // namespace korvalen::testing

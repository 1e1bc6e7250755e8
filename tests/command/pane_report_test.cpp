// The report as a pane of a budget shows it: within the budget every line, beyond it
// the first blocks, the line that says what is left out, the last block, and the whole
// report in the spool exactly as the saved file holds it.
#include "command/pane_report.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "command/saved_report.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

GridTexts grid4() {
    GridTexts grid(rasm{4, 4});
    grid.texts = {"2",  "1", "-1", "3", "-3", "-1", "2", "1/2",
                  "-2", "1", "2",  "7", "1",  "1",  "1", "1"};
    return grid;
}

std::vector<std::string> wholeReport(bool withOperations) {
    std::vector<std::string> lines;
    ReportWriter writer([&lines](const std::string& line) { lines.push_back(line); },
                        withOperations);
    reduce(grid4(), ReduceOptions{}, writer);
    return lines;
}

struct Spooled {
    std::string spool;
    int spoolsOpened = 0;
};

void runInto(PaneReport& pane) {
    ASSERT_TRUE(std::holds_alternative<RunEnd>(reduce(grid4(), ReduceOptions{}, pane)));
}

TEST(PaneReport, WithinTheBudgetShowsEveryLineAndOpensNoSpool) {
    initConstants();
    int opened = 0;
    PaneReport pane(1 << 20, true, [&opened] {
        ++opened;
        return PaneReport::Spool([](std::string_view) { return true; });
    });
    runInto(pane);
    EXPECT_EQ(pane.shownLines(), wholeReport(true));
    EXPECT_FALSE(pane.elided());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(pane.hiddenBytes(), 0u);
    EXPECT_EQ(pane.savedBytes(), savedReportBytes(wholeReport(true))->size());
}

TEST(PaneReport, BeyondTheBudgetShowsFirstAndLastBlocksAndSpoolsTheWhole) {
    initConstants();
    for (bool withOperations : {false, true}) {
        Spooled run;
        // The header and the first block always; the second block does not fit.
        PaneReport pane(60, withOperations, [&run] {
            ++run.spoolsOpened;
            return PaneReport::Spool([&run](std::string_view bytes) {
                run.spool += bytes;
                return true;
            });
        });
        runInto(pane);
        const std::vector<std::string> whole = wholeReport(withOperations);
        EXPECT_EQ(run.spoolsOpened, 1);
        EXPECT_EQ(run.spool, *savedReportBytes(whole));
        ASSERT_TRUE(pane.elided());
        const std::vector<std::string> shown = pane.shownLines();
        ASSERT_EQ(shown.size(), pane.headLines() + 1 + pane.tailLines());
        // The head is the header and block 1 (five lines of a 4 x 4 block, three after).
        EXPECT_EQ(pane.headLines(), 1u + 4 + 3);
        EXPECT_TRUE(
            std::equal(shown.begin(), shown.begin() + long(pane.headLines()), whole.begin()));
        EXPECT_TRUE(std::equal(shown.end() - long(pane.tailLines()), shown.end(),
                               whole.end() - long(pane.tailLines())));
        const std::string expected = "… не показаны блоки 2–" + std::to_string(pane.blocks() - 1) +
                                     " из " + std::to_string(pane.blocks()) + " (0,0 МБ); " +
                                     "«Сохранить» записывает отчёт целиком";
        EXPECT_EQ(shown[pane.headLines()], expected);
        std::uint64_t shownBytes = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (i != pane.headLines())
                shownBytes += shown[i].size() + 2;
        EXPECT_EQ(pane.hiddenBytes(), pane.savedBytes() - shownBytes);
    }
}

TEST(PaneReport, ASpoolThatFailsEndsTheRunWithItsReason) {
    initConstants();
    PaneReport pane(60, false, [] {
        return PaneReport::Spool([](std::string_view) {
            errno = ENOSPC;
            return false;
        });
    });
    try {
        reduce(grid4(), ReduceOptions{}, pane);
        FAIL() << "the run went on";
    } catch (const SpoolFailure& failure) {
        EXPECT_EQ(failure.error, ENOSPC);
    }
}

TEST(PaneReport, PagesAreEstimatedFromWrappedLines) {
    EXPECT_EQ(printedLinesOf(0), 1u);
    EXPECT_EQ(printedLinesOf(140), 1u);
    EXPECT_EQ(printedLinesOf(141), 2u);
    EXPECT_EQ(pagesOfPrintLines(0), 1u);
    EXPECT_EQ(pagesOfPrintLines(60), 1u);
    EXPECT_EQ(pagesOfPrintLines(61), 2u);
}

} // namespace
} // namespace korvalen

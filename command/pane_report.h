// The report of one run as a pane that holds at most a budget of report text shows it.
// Within the budget the pane gets every line. Beyond it the whole report goes, as the
// saved file holds it (CP1251, CR LF), to a spool the caller opens when it is first
// needed, and the pane gets the first blocks that fit, one line that says what is not
// shown, and the last block:
//
//   … не показаны блоки 4–117 из 118 (431,7 МБ); «Сохранить» записывает отчёт целиком
//
// The header and the first block are always shown, however small the budget.
#pragma once

#include "command/report_writer.h"
#include "command/steps.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// A spool's write failed: errno says why (ENOSPC, EFBIG, ...).
struct SpoolFailure : std::runtime_error {
    explicit SpoolFailure(int error)
        : std::runtime_error("the report could not be spooled"), error(error) {}
    int error;
};

class PaneReport final : public StepSink {
public:
    // Takes the next bytes of the saved report; false when they could not be written
    // (errno then says why).
    using Spool = std::function<bool(std::string_view bytes)>;

    // `openSpool` is called once, when the report first goes beyond the budget; it
    // throws SpoolFailure when no spool can be made.
    PaneReport(std::size_t budget, bool withOperations, std::function<Spool()> openSpool);

    // Throws SpoolFailure when the spool refuses bytes.
    void step(const Step& step) override;
    bool wantsOperations() const override { return true; }

    // After the run: the lines the pane shows, in order.
    std::vector<std::string> shownLines() const;
    // The same, moved out: the report's lines are not held twice.
    std::vector<std::string> takeShownLines();
    // Whether blocks are left out of the pane: then the spool holds the whole report,
    // and the shown lines are `headLines()` lines, the elision line, `tailLines()`.
    bool elided() const { return spooled_ && blocks_ > headBlocks_ + 1; }
    std::size_t headLines() const { return head_.size(); }
    std::size_t tailLines() const { return tail_.size(); }
    std::string elisionLine() const;
    // Whether a spool was opened (it holds the whole report when elided()).
    bool spooled() const { return spooled_; }

    std::int64_t blocks() const { return blocks_; }
    // The saved report's bytes, all of them and those the pane leaves out.
    std::uint64_t savedBytes() const { return savedBytes_; }
    std::uint64_t hiddenBytes() const;
    // Printed lines, a long line counted as the lines it wraps into on a page: what a
    // page count is estimated from.
    std::uint64_t printLines() const { return printLines_; }

private:
    void line(const std::string& text);
    void spill(std::string_view bytes);

    std::size_t budget_;
    ReportWriter writer_;
    std::function<Spool()> openSpool_;
    Spool spool_;
    bool spooled_ = false;
    std::vector<std::string> head_;  // header and the first blocks
    std::vector<std::string> block_; // the block being written
    std::vector<std::string> tail_;  // the last block, once spooled
    std::uint64_t headBytes_ = 0, blockBytes_ = 0, tailBytes_ = 0;
    std::int64_t blocks_ = 0, headBlocks_ = 0;
    std::uint64_t savedBytes_ = 0;
    std::uint64_t printLines_ = 0;
};

// The printed lines a line takes on a page: its characters over the characters a
// page's line holds at the smallest type.
std::uint64_t printedLinesOf(std::size_t characters);
// The pages that many printed lines fill, at least one.
std::uint64_t pagesOfPrintLines(std::uint64_t lines);

} // namespace korvalen

/*
 * Collects a run's report block by block and decides what stays in memory for the pane. Each
 * step() has the writer send its lines through line() into block_, which then joins the head while
 * the budget allows. The first block that does not fit opens the spool, and from then on every
 * block is written there while only the latest is kept as the tail. The counters for bytes, blocks
 * and printed lines cover the whole report, shown or not.
 */
#include "command/pane_report.h"

#include "command/saved_report.h"

#include <cstdio>
#include <utility>

namespace korvalen {

namespace {

// A4 with the document's margins: about 140 characters a line at 6 pt and 60 lines a
// page at the body's size; an estimate, to tell a report of tens of pages from one of
// thousands.
constexpr std::uint64_t charactersPerPrintedLine = 140;
constexpr std::uint64_t printedLinesPerPage = 60;

std::string savedLine(const std::string& line) {
    std::optional<std::string> bytes = savedReportLine(line);
    // Every line a run writes is digits, signs and the report's own CP1251 texts.
    if (!bytes)
        throw std::logic_error("a report line without CP1251 bytes");
    return std::move(*bytes);
}

} // namespace

// Rounds up: 140 characters take one line, 141 take two. An empty line still takes one.
std::uint64_t printedLinesOf(std::size_t characters) {
    return characters == 0 ? 1
                           : (characters + charactersPerPrintedLine - 1) / charactersPerPrintedLine;
}

std::uint64_t pagesOfPrintLines(std::uint64_t lines) {
    return lines == 0 ? 1 : (lines + printedLinesPerPage - 1) / printedLinesPerPage;
}

// The writer's callback holds this object's address, so the object must stay where it was built
// for as long as steps arrive.
PaneReport::PaneReport(std::size_t budget, bool withOperations, std::function<Spool()> openSpool)
    : budget_(budget), writer_([this](const std::string& text) { line(text); }, withOperations),
      openSpool_(std::move(openSpool)) {}

void PaneReport::line(const std::string& text) {
    // Saved, a line is its bytes and CR LF; report lines are ASCII but for the header.
    blockBytes_ += text.size() + 2;
    printLines_ += printedLinesOf(text.size());
    block_.push_back(text);
}

void PaneReport::spill(std::string_view bytes) {
    if (!spool_(bytes))
        throw SpoolFailure(errno);
}

void PaneReport::step(const Step& step) {
    block_.clear();
    blockBytes_ = 0;
    writer_.step(step);
    ++blocks_;
    savedBytes_ += blockBytes_;
    // With a budget of 100, blocks of 60 and 30 bytes join the head and one of 20 opens the spool.
    // Later blocks never return to the head, even if small enough, so the head stays an unbroken
    // beginning of the report.
    if (!spooled_ && (blocks_ == 1 || headBytes_ + blockBytes_ <= budget_)) {
        for (std::string& text : block_)
            head_.push_back(std::move(text));
        headBytes_ += blockBytes_;
        ++headBlocks_;
        return;
    }
    if (!spooled_) {
        spool_ = openSpool_();
        spooled_ = true;
        std::string bytes;
        // The head goes out first, so the spool holds the report from its first line.
        for (const std::string& text : head_)
            bytes += savedLine(text);
        spill(bytes);
    }
    std::string bytes;
    for (const std::string& text : block_)
        bytes += savedLine(text);
    spill(bytes);
    // Replaces the previous tail, which from now on exists only in the spool.
    tail_ = std::move(block_);
    block_ = {};
    tailBytes_ = blockBytes_;
}

// What is neither head nor tail. After blocks of 60, 30, 20 and 40 bytes with a budget of 100,
// that is 150 - 90 - 40 = 20, the third block.
std::uint64_t PaneReport::hiddenBytes() const {
    return elided() ? savedBytes_ - headBytes_ - tailBytes_ : 0;
}

// Makes sense only when elided(). The last block is shown, so the gap ends one before it: with 2
// head blocks of 4, first and last are both 3 and the singular wording is used.
std::string PaneReport::elisionLine() const {
    const std::int64_t first = headBlocks_ + 1, last = blocks_ - 1;
    char size[32];
    std::snprintf(size, sizeof size, "%.1f", double(hiddenBytes()) / (1024.0 * 1024.0));
    std::string megabytes = size;
    for (char& ch : megabytes)
        if (ch == '.')
            ch = ',';
    std::string text = "… ";
    text += first == last
                ? "не показан блок " + std::to_string(first)
                : "не показаны блоки " + std::to_string(first) + "–" + std::to_string(last);
    text += " из " + std::to_string(blocks_) + " (" + megabytes +
            " МБ); «Сохранить» записывает отчёт целиком";
    return text;
}

// Empties the head and tail, so headLines() and tailLines() give 0 afterwards and must be read
// before. The elision line is built from the counters and does not need the moved lines.
std::vector<std::string> PaneReport::takeShownLines() {
    std::vector<std::string> lines = std::move(head_);
    if (elided())
        lines.push_back(elisionLine());
    for (std::string& line : tail_)
        lines.push_back(std::move(line));
    head_.clear();
    tail_.clear();
    return lines;
}

std::vector<std::string> PaneReport::shownLines() const {
    std::vector<std::string> lines = head_;
    if (elided())
        lines.push_back(elisionLine());
    lines.insert(lines.end(), tail_.begin(), tail_.end());
    return lines;
}

} // namespace korvalen

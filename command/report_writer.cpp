/*
 * Turns the reduction's stream of blocks into report lines, passing each line to a callback as
 * soon as it is made. Between blocks a ReportWriter remembers only whether the header is out; cell
 * texts are read during the step call. reportLines drives a whole run through one writer and
 * collects its lines.
 */
#include "command/report_writer.h"

#include "command/operations.h"
#include "command/report.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

namespace korvalen {

ReportWriter::ReportWriter(LineSink lines, bool withOperations)
    : lines_(std::move(lines)), withOperations_(withOperations) {}

void ReportWriter::step(const Step& step) {
    // started_ is never reset, so a writer serves one run: a second would get no header.
    if (!started_) {
        lines_(std::string(runHeader));
        started_ = true;
    } else if (withOperations_) {
        for (const std::string& line : explainLines(step))
            lines_(line);
    }
    writeBlock(step, lines_);
}

void writeBlock(const Step& step, const ReportWriter::LineSink& lines) {
    // One buffer of views, refilled for each row; the texts are copied only when rowLine builds
    // the line.
    std::vector<std::string_view> row(static_cast<std::size_t>(step.cols));
    for (std::int32_t r = 0; r < step.rows; ++r) {
        for (std::int32_t c = 0; c < step.cols; ++c)
            row[static_cast<std::size_t>(c)] = step.cell(r, c);
        lines(rowLine(row));
    }
    lines(std::string());
    lines(std::string(blockSeparator));
    lines(std::string());
}

std::vector<std::string> reportLines(const GridTexts& grid, const ReduceOptions& options) {
    std::vector<std::string> out;
    // Operations stay off, so 3 blocks of 2 printed rows give 1 + 3 * (2 + 3) = 16 lines.
    ReportWriter writer([&out](const std::string& line) { out.push_back(line); });
    const auto outcome = reduce(grid, options, writer);
    // A refusal gives no lines and a run that ran out of memory or was stopped gives a
    // beginning only: neither may pass for the whole report.
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished)
        throw std::runtime_error(std::holds_alternative<Refusal>(outcome)
                                     ? "reportLines: the matrix was refused"
                                     : "reportLines: the reduction did not finish");
    return out;
}

} // namespace korvalen

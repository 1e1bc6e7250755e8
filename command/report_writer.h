// The step report as a consumer of the reduction's stream: the run header, then each
// printed block's lines as the block arrives.
#pragma once

#include "command/reduction.h"
#include "command/steps.h"

#include <functional>
#include <string>
#include <vector>

namespace korvalen {

class ReportWriter : public StepSink {
public:
    // Receives the report one line at a time, without its line end.
    using LineSink = std::function<void(const std::string& line)>;

    // With operations, every block after the first is preceded by the lines of
    // explainLines: the operations that led to it.
    explicit ReportWriter(LineSink lines, bool withOperations = false);

    // The run header before the first block, then the block.
    void step(const Step& step) override;
    bool wantsOperations() const override { return withOperations_; }

private:
    LineSink lines_;
    bool withOperations_;
    bool started_ = false;
};

// The lines of one block: a row line per printed row, an empty line, nine hyphens,
// another empty line.
void writeBlock(const Step& step, const ReportWriter::LineSink& lines);

// The whole report of one reduction, as the window's pane receives it. Throws
// std::runtime_error unless the run finished (a refused entry, a spent memory budget,
// a stopped run), so a partial or empty report never passes for a whole one.
std::vector<std::string> reportLines(const GridTexts& grid, const ReduceOptions& options = {});

} // namespace korvalen

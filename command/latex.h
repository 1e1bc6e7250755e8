// The reduction as a LaTeX fragment for a handout or a slide: every printed block a
// matrix, consecutive blocks joined by a relation (~, or an arrow labelled with the row
// operations), three blocks to a display. The fragment needs amsmath and nothing else.
#pragma once

#include "command/steps.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The environment of every block: square brackets or round parentheses.
enum class LatexBrackets { bmatrix, pmatrix };

struct LatexOptions {
    LatexBrackets brackets = LatexBrackets::bmatrix;
    // Label the arrow between two blocks with the operations that lead from one to the
    // other; without them the blocks are joined by \sim.
    bool showOperations = false;
};

// The comment line every fragment opens with: the program and its version.
std::string latexHeader();

// A display text of a cell ("-3", "3/2", "1/-2") in LaTeX, the sign in front:
// "-3", "\frac{3}{2}", "-\frac{1}{2}". Throws std::invalid_argument for anything that
// is not an integer or a fraction of two integers.
std::string latexValue(std::string_view text);

// One row operation as a label, rows counted from 1: "R_2 \leftrightarrow R_3",
// "R_3 - \frac{3}{2}R_1" (the new row 3), "\frac{1}{5}R_1" (the new row 1).
std::string latexOperation(const RowOp& op);

// A StepSink that writes the fragment line by line, without line ends, as the blocks
// arrive: the header line comes with the first block, so a refused run writes nothing.
// Call finish() after the last block to close the open display; a run of no block
// gives the header line alone.
class LatexWriter final : public StepSink {
public:
    using LineSink = std::function<void(const std::string& line)>;

    LatexWriter(const LatexOptions& options, LineSink sink);
    void step(const Step& step) override;
    bool wantsOperations() const override { return options_.showOperations; }
    void finish();

    // Blocks on one display line before the chain breaks.
    static constexpr int blocksPerDisplay = 3;

private:
    void matrixLines(const Step& step);

    LatexOptions options_;
    LineSink sink_;
    int blocks_ = 0;
    bool started_ = false;
    bool open_ = false;
    std::int32_t widestSet_ = 0; // columns the matrix environments were last told to allow
};

// The whole fragment of the blocks, each line ended by LF.
std::string latexFragment(const std::vector<Step>& steps, const LatexOptions& options = {});

} // namespace korvalen

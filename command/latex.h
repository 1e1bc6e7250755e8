// The reduction as a LaTeX fragment for a handout or a slide: every printed block a
// matrix, consecutive blocks joined by a relation (~, or an arrow labelled with the row
// operations), at most three blocks to a display and no more than the text width holds.
// The fragment of the steps alone needs amsmath and nothing else; one with Russian
// text (a system's analysis, the inverse's check) names its preamble in its first
// comment lines.
#pragma once

#include "command/display_text.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstddef>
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
    // The columns left of a vertical bar, as in A|B or A|E; 0 draws no bar. A block
    // that prints no column right of it is drawn without one.
    std::int32_t barAfter = 0;
    // The fragment holds Russian text: it opens with the preamble that text needs.
    bool russianText = false;
};

// The preamble a fragment with Russian text needs, as comment lines:
// "% \usepackage[T2A]{fontenc}", ..., "% \usepackage{amsmath}".
std::vector<std::string> latexPreambleComments();

// An exact value: "-3", "\frac{3}{2}", "-\frac{1}{2}".
std::string latexNumber(const mpq_class& value);

// The width a line of a display may take, in points: that of a page of the standard
// article class (345 pt), less room for what the estimate misses.
inline constexpr double latexLineWidth = 330;

// An estimate of the typeset width of a matrix of these LaTeX cells, rows by columns,
// in points (a digit of text size 5 pt, of a fraction's script size 3.5 pt).
double latexMatrixWidth(const std::vector<std::vector<std::string>>& cells, bool withBar);

// "" when a display of this width fits the line, else the largest of \small,
// \footnotesize, \scriptsize and \tiny at which it does (\tiny when none does).
std::string latexSizeFor(double width);

// Labels wider than this stack their operations, one a line.
inline constexpr double longestLabel = 100;

// An estimate of the typeset width of \xrightarrow{label} between two matrices.
double latexLabelWidth(std::string_view label);

// The lines of a matrix of LaTeX cells: pmatrix or bmatrix, or with a bar after
// `barAfter` columns an array between \left( \right) or \left[ \right]. Rows that
// both hold a fraction get 2 pt more between them.
std::vector<std::string> latexMatrixLines(const std::vector<std::vector<std::string>>& cells,
                                          LatexBrackets brackets, std::int32_t barAfter = 0);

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
    LatexOptions options_;
    LineSink sink_;
    int blocks_ = 0;
    void closeDisplay();
    // A block's matrix lines from its cells' display parts, rows by `cols`; fractions
    // tells which rows hold a fraction.
    void writeMatrix(const std::vector<DisplayParts>& parts, std::size_t cols,
                     const std::vector<char>& fractions);

    int blocksInDisplay_ = 0;
    std::string sized_;         // the size command of the open display's group, if any
    double widthInDisplay_ = 0; // points taken by the open display so far
    bool started_ = false;
    bool open_ = false;
    std::int32_t widestSet_ = 0;      // columns the matrix environments were last told to allow
    std::vector<DisplayParts> parts_; // the block's cells' parts, kept for the next block
};

// The whole fragment of the blocks, each line ended by LF.
std::string latexFragment(const std::vector<Step>& steps, const LatexOptions& options = {});

} // namespace korvalen

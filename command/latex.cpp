#include "command/latex.h"

#include "command/display_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#ifndef KORVALEN_VERSION
#error "KORVALEN_VERSION comes from the project's version in CMake"
#endif

namespace korvalen {

namespace {

// The magnitude of a rational in lowest terms: "3" or "\frac{3}{2}".
std::string magnitude(const mpz_class& num, const mpz_class& den) {
    const mpz_class n = abs(num);
    if (den == 1)
        return n.get_str();
    return "\\frac{" + n.get_str() + "}{" + den.get_str() + "}";
}

// A row as people count it; two digits need braces.
std::string rowName(std::int32_t row) {
    const std::string n = std::to_string(row + 1);
    return n.size() == 1 ? "R_" + n : "R_{" + n + "}";
}

// A factor written in front of a row: "" for 1, "-" for -1, else sign and magnitude.
std::string coefficient(const mpq_class& factor) {
    const std::string sign = sgn(factor) < 0 ? "-" : "";
    if (abs(factor) == 1)
        return sign;
    return sign + magnitude(factor.get_num(), factor.get_den());
}

bool holdsFraction(const std::vector<std::string>& row) {
    for (const std::string& cell : row)
        if (cell.find("\\frac") != std::string::npos)
            return true;
    return false;
}

// Widths in points of Computer Modern at 10 pt, as a matrix cell sets them (text
// style) and as an arrow's label does (script style, its subscripts script-script).
struct Metrics {
    double digit, letter, subscriptDigit, sign, fractionDigit, command, other;
};
constexpr Metrics cellMetrics{5.0, 5.0, 3.4, 7.78, 4.08, 10.0, 2.8};
constexpr Metrics labelMetrics{4.1, 5.3, 3.4, 6.2, 3.4, 9.1, 2.3};

// An estimate of the typeset width of a LaTeX cell or label: digits, letters, signs,
// \frac{..}{..} (the wider of its two parts and the null delimiters), commands
// (arrows, spaces) a letter or two.
double estimatedWidth(std::string_view text, const Metrics& m) {
    double width = 0;
    bool subscript = false;
    while (!text.empty()) {
        if (text.rfind("\\frac{", 0) == 0) {
            text.remove_prefix(6);
            const std::size_t mid = text.find("}{");
            const std::size_t end = mid == std::string_view::npos ? mid : text.find('}', mid + 2);
            if (end == std::string_view::npos)
                break;
            const double num = static_cast<double>(mid), den = static_cast<double>(end - mid - 2);
            width += m.fractionDigit * std::max(num, den) + 2.4;
            text.remove_prefix(end + 1);
            continue;
        }
        const char ch = text.front();
        if (ch == '\\') {
            std::size_t end = 1;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
                ++end;
            width += end > 1 ? m.command : m.other; // "\leftrightarrow" or "\ "
            text.remove_prefix(std::max<std::size_t>(end, 2));
            continue;
        }
        if (ch == '_') {
            subscript = true;
        } else if (ch == '{' || ch == '}' || ch == ' ') {
            // grouping and blanks take no room
        } else if (ch >= '0' && ch <= '9') {
            width += subscript ? m.subscriptDigit : m.digit;
        } else if (ch == '-' || ch == '+') {
            width += m.sign;
        } else if (std::isalpha(static_cast<unsigned char>(ch))) {
            width += m.letter;
        } else {
            width += m.other;
        }
        if (ch != '_' && ch != '{' && !(ch >= '0' && ch <= '9'))
            subscript = false;
        text.remove_prefix(1);
    }
    return width;
}

// The widths of a matrix's columns, 10 pt between columns (twice \arraycolsep) and
// 10 pt for the brackets; an array has its outer column space too, and the bar.
double matrixWidth(const std::vector<double>& columns, bool withBar) {
    double width = withBar ? 20 : 10;
    for (std::size_t c = 0; c < columns.size(); ++c)
        width += columns[c] + (c ? 10 : 0);
    return width;
}

// estimatedWidth(latexValue(text)) of a cell, from the parts of its display text: the
// same terms added in the same order, so that the sums agree to the last bit.
double cellWidth(const DisplayParts& parts) {
    double width = 0;
    if (parts.negative)
        width += cellMetrics.sign;
    if (parts.denominator.empty()) {
        for (std::size_t i = 0; i < parts.numerator.size(); ++i)
            width += cellMetrics.digit;
        return width;
    }
    const double num = static_cast<double>(parts.numerator.size());
    const double den = static_cast<double>(parts.denominator.size());
    width += cellMetrics.fractionDigit * std::max(num, den) + 2.4;
    return width;
}

// The length of latexValue's text of a cell.
std::size_t cellSize(const DisplayParts& parts) {
    const std::size_t sign = parts.negative ? 1 : 0;
    if (parts.denominator.empty())
        return sign + parts.numerator.size();
    return sign + 6 + parts.numerator.size() + 2 + parts.denominator.size() + 1;
}

// Writes latexValue's text of a cell at `out`, cellSize(parts) bytes, and returns
// where it ends.
char* writeCell(char* out, const DisplayParts& parts) {
    const auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    if (parts.negative)
        put("-");
    if (parts.denominator.empty()) {
        put(parts.numerator);
        return out;
    }
    put("\\frac{");
    put(parts.numerator);
    put("}{");
    put(parts.denominator);
    put("}");
    return out;
}

} // namespace

std::vector<std::string> latexPreambleComments() {
    return {"% The preamble this fragment needs:", "% \\usepackage[T2A]{fontenc}",
            "% \\usepackage[utf8]{inputenc}", "% \\usepackage[russian]{babel}",
            "% \\usepackage{amsmath}"};
}

std::string latexSizeFor(double width) {
    // The sizes of the standard classes and how much narrower each sets a display: less
    // than its size says (9, 8, 7 and 5 pt), since column space does not shrink and
    // small fonts are set wider.
    static constexpr std::pair<double, const char*> sizes[] = {
        {0.95, "\\small"}, {0.87, "\\footnotesize"}, {0.78, "\\scriptsize"}, {0.6, "\\tiny"}};
    if (width <= latexLineWidth)
        return {};
    for (const auto& [factor, name] : sizes)
        if (width * factor <= latexLineWidth)
            return name;
    return sizes[3].second;
}

double latexLabelWidth(std::string_view label) {
    // The arrow reaches past its label on both sides, and a relation has room around it.
    return estimatedWidth(label, labelMetrics) + 17;
}

std::string latexNumber(const mpq_class& value) {
    return (sgn(value) < 0 ? "-" : "") + magnitude(value.get_num(), value.get_den());
}

double latexMatrixWidth(const std::vector<std::vector<std::string>>& cells, bool withBar) {
    std::vector<double> columns;
    for (const auto& row : cells)
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (columns.size() <= c)
                columns.resize(c + 1);
            columns[c] = std::max(columns[c], estimatedWidth(row[c], cellMetrics));
        }
    return matrixWidth(columns, withBar);
}

std::vector<std::string> latexMatrixLines(const std::vector<std::vector<std::string>>& cells,
                                          LatexBrackets brackets, std::int32_t barAfter) {
    const bool round = brackets == LatexBrackets::pmatrix;
    const std::size_t cols = cells.empty() ? 0 : cells.front().size();
    const bool bar = barAfter > 0 && static_cast<std::size_t>(barAfter) < cols;
    std::vector<std::string> lines;
    if (bar) {
        std::string columns(static_cast<std::size_t>(barAfter), 'c');
        columns += '|';
        columns += std::string(cols - static_cast<std::size_t>(barAfter), 'c');
        lines.push_back(std::string(round ? "\\left(" : "\\left[") + "\\begin{array}{" + columns +
                        "}");
    } else {
        lines.push_back(round ? "\\begin{pmatrix}" : "\\begin{bmatrix}");
    }
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            if (c > 0)
                line += " & ";
            line += cells[r][c];
        }
        if (r + 1 < cells.size())
            // Two rows of fractions would touch: a little more room between them.
            line += holdsFraction(cells[r]) && holdsFraction(cells[r + 1]) ? " \\\\[2pt]" : " \\\\";
        lines.push_back(line);
    }
    if (bar)
        lines.push_back(std::string("\\end{array}") + (round ? "\\right)" : "\\right]"));
    else
        lines.push_back(round ? "\\end{pmatrix}" : "\\end{bmatrix}");
    return lines;
}

std::string latexHeader() {
    return "% Korvalen " KORVALEN_VERSION;
}

std::string latexValue(std::string_view text) {
    const DisplayParts parts = splitDisplayText(text);
    const std::string sign = parts.negative ? "-" : "";
    if (parts.denominator.empty())
        return sign + std::string(parts.numerator);
    return sign + "\\frac{" + std::string(parts.numerator) + "}{" + std::string(parts.denominator) +
           "}";
}

std::string latexOperation(const RowOp& op) {
    mpq_class factor = op.factor;
    factor.canonicalize();
    switch (op.kind) {
    case RowOp::Kind::exchange:
        return rowName(op.row) + " \\leftrightarrow " + rowName(op.other);
    case RowOp::Kind::scale:
        return coefficient(factor) + rowName(op.row);
    case RowOp::Kind::addMultiple: {
        const std::string sign = sgn(factor) < 0 ? " - " : " + ";
        const mpq_class size = abs(factor);
        return rowName(op.row) + sign + (size == 1 ? "" : coefficient(size)) + rowName(op.other);
    }
    }
    throw std::logic_error("unknown row operation");
}

LatexWriter::LatexWriter(const LatexOptions& options, LineSink sink)
    : options_(options), sink_(std::move(sink)) {}

void LatexWriter::step(const Step& step) {
    if (!started_) {
        sink_(latexHeader());
        if (options_.russianText)
            for (const std::string& line : latexPreambleComments())
                sink_(line);
        started_ = true;
    }
    // The cells are read from the display texts the block carries: each cell's parts
    // once, for its width and for its text, and each row line written in place.
    const auto rows = static_cast<std::size_t>(step.rows);
    const auto cols = static_cast<std::size_t>(step.cols);
    // Every part is written below: the block before's vector is reused as it stands,
    // not cleared (a block of 160 x 161 cells is a megabyte of parts).
    std::vector<DisplayParts>& parts = parts_;
    parts.resize(rows * cols);
    std::vector<double> columns(rows > 0 ? cols : 0);
    std::vector<char> fractions(rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) {
            DisplayParts& cell = parts[r * cols + c];
            cell = splitDisplayText(step.cells[r * cols + c]);
            columns[c] = std::max(columns[c], cellWidth(cell));
            if (!cell.denominator.empty())
                fractions[r] = 1;
        }
    std::string relation;
    double relationWidth = 0;
    if (blocks_ > 0) {
        if (options_.showOperations && !step.ops.empty()) {
            std::string label;
            double widest = 0;
            for (const RowOp& op : step.ops) {
                if (!label.empty())
                    label += ";\\ ";
                const std::string text = latexOperation(op);
                label += text;
                widest = std::max(widest, latexLabelWidth(text));
            }
            relationWidth = latexLabelWidth(label);
            if (step.ops.size() > 1 && relationWidth > longestLabel) {
                // Too long for one line over the arrow: one operation a line.
                label.clear();
                for (const RowOp& op : step.ops)
                    label += (label.empty() ? "" : " \\\\ ") + latexOperation(op);
                label = "\\substack{" + label + "}";
                relationWidth = widest;
            }
            relation = "\\xrightarrow{" + label + "}";
        } else {
            relation = "\\sim";
            relationWidth = 14;
        }
    }
    const bool bar = options_.barAfter > 0 && options_.barAfter < step.cols;
    const double width = matrixWidth(columns, bar) + relationWidth;
    // A display holds three blocks, and fewer when they would run past the text width;
    // a block wider than the text has a display of its own in a smaller size.
    // An arrow's label shrinks less than the matrix: its fractions are already at the
    // smallest size.
    const std::string size =
        latexSizeFor(width > latexLineWidth ? width + 0.25 * relationWidth : width);
    if (open_ && (!sized_.empty() || !size.empty() || blocksInDisplay_ == blocksPerDisplay ||
                  widthInDisplay_ + width > latexLineWidth))
        closeDisplay();
    if (!size.empty()) {
        sink_("{" + size);
        sized_ = size;
    }
    // amsmath's matrices take ten columns unless told otherwise; every block of a run
    // has the same columns, so the first one decides.
    if (!open_ && step.cols > 10 && step.cols > widestSet_) {
        sink_("\\setcounter{MaxMatrixCols}{" + std::to_string(step.cols) + "}");
        widestSet_ = step.cols;
    }
    if (!open_) {
        sink_("\\[");
        open_ = true;
        blocksInDisplay_ = 0;
        widthInDisplay_ = 0;
    }
    if (!relation.empty())
        sink_(relation);
    writeMatrix(parts, rows > 0 ? cols : 0, fractions);
    ++blocks_;
    ++blocksInDisplay_;
    widthInDisplay_ += width;
}

void LatexWriter::writeMatrix(const std::vector<DisplayParts>& parts, std::size_t cols,
                              const std::vector<char>& fractions) {
    // The lines latexMatrixLines writes of these cells.
    const bool round = options_.brackets == LatexBrackets::pmatrix;
    const bool bar = options_.barAfter > 0 && static_cast<std::size_t>(options_.barAfter) < cols;
    if (bar) {
        std::string columnsSpec(static_cast<std::size_t>(options_.barAfter), 'c');
        columnsSpec += '|';
        columnsSpec += std::string(cols - static_cast<std::size_t>(options_.barAfter), 'c');
        sink_(std::string(round ? "\\left(" : "\\left[") + "\\begin{array}{" + columnsSpec + "}");
    } else {
        sink_(round ? "\\begin{pmatrix}" : "\\begin{bmatrix}");
    }
    static constexpr std::string_view separator = " & ";
    static constexpr std::string_view rowEnd = " \\\\";
    static constexpr std::string_view spacedRowEnd = " \\\\[2pt]";
    const std::size_t rows = fractions.size();
    std::string line;
    for (std::size_t r = 0; r < rows; ++r) {
        const DisplayParts* row = parts.data() + r * cols;
        // Two rows of fractions would touch: a little more room between them.
        const std::string_view end = r + 1 == rows                      ? std::string_view()
                                     : fractions[r] && fractions[r + 1] ? spacedRowEnd
                                                                        : rowEnd;
        std::size_t length = end.size() + (cols > 0 ? (cols - 1) * separator.size() : 0);
        for (std::size_t c = 0; c < cols; ++c)
            length += cellSize(row[c]);
        line.resize(length);
        char* out = line.data();
        for (std::size_t c = 0; c < cols; ++c) {
            if (c > 0) {
                std::memcpy(out, separator.data(), separator.size());
                out += separator.size();
            }
            out = writeCell(out, row[c]);
        }
        if (!end.empty())
            std::memcpy(out, end.data(), end.size());
        sink_(line);
    }
    if (bar)
        sink_(std::string("\\end{array}") + (round ? "\\right)" : "\\right]"));
    else
        sink_(round ? "\\end{pmatrix}" : "\\end{bmatrix}");
}

void LatexWriter::closeDisplay() {
    sink_("\\]");
    open_ = false;
    if (!sized_.empty()) {
        sink_("}");
        sized_.clear();
    }
}

void LatexWriter::finish() {
    if (!started_) {
        sink_(latexHeader());
        if (options_.russianText)
            for (const std::string& line : latexPreambleComments())
                sink_(line);
        started_ = true;
    }
    if (open_)
        closeDisplay();
}

std::string latexFragment(const std::vector<Step>& steps, const LatexOptions& options) {
    std::string out;
    LatexWriter writer(options, [&out](const std::string& line) {
        out += line;
        out += '\n';
    });
    for (const Step& step : steps)
        writer.step(step);
    writer.finish();
    return out;
}

} // namespace korvalen

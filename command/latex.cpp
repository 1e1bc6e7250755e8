#include "command/latex.h"

#include "command/display_text.h"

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

} // namespace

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

void LatexWriter::matrixLines(const Step& step) {
    const std::string env = options_.brackets == LatexBrackets::pmatrix ? "pmatrix" : "bmatrix";
    sink_("\\begin{" + env + "}");
    for (std::int32_t r = 0; r < step.rows; ++r) {
        std::string line;
        for (std::int32_t c = 0; c < step.cols; ++c) {
            if (c > 0)
                line += " & ";
            line += latexValue(step.cell(r, c));
        }
        if (r + 1 < step.rows)
            line += " \\\\";
        sink_(line);
    }
    sink_("\\end{" + env + "}");
}

void LatexWriter::step(const Step& step) {
    if (!started_) {
        sink_(latexHeader());
        started_ = true;
    }
    if (blocks_ > 0 && blocks_ % blocksPerDisplay == 0 && open_) {
        sink_("\\]");
        open_ = false;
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
    }
    if (blocks_ > 0) {
        if (options_.showOperations && !step.ops.empty()) {
            std::string label;
            for (const RowOp& op : step.ops) {
                if (!label.empty())
                    label += ";\\ ";
                label += latexOperation(op);
            }
            sink_("\\xrightarrow{" + label + "}");
        } else {
            sink_("\\sim");
        }
    }
    matrixLines(step);
    ++blocks_;
}

void LatexWriter::finish() {
    if (!started_) {
        sink_(latexHeader());
        started_ = true;
    }
    if (open_) {
        sink_("\\]");
        open_ = false;
    }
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

/*
 * Builds two complete LaTeX documents from generated variants, a problem sheet and an answer key,
 * as lists of lines. Both start with the shared preamble, put each variant into its own box with
 * openVariant and closeVariant, and end the document themselves. The helpers append to the
 * caller's list, so the order of calls is the order on the page, and each one closes the math it
 * opens. Answers are formatted from the reduction stored in the variant; a requested full solution
 * is made by variantSolutionLines and placed after the box.
 */
#include "command/variant_latex.h"

#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/inverse.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/variant_solution.h"

#include <gmpxx.h>

#include <algorithm>
#include <stdexcept>

namespace korvalen {

namespace {

// Takes an index from zero and writes it from one: 0 gives x_{1}, 11 gives x_{12}. The braces keep
// both digits in the subscript.
std::string unknown(std::int32_t x) {
    return "x_{" + std::to_string(x + 1) + "}";
}

std::string environment(LatexBrackets brackets) {
    return brackets == LatexBrackets::pmatrix ? "pmatrix" : "bmatrix";
}

// Matrix rows of texts, inside `env`.
void matrixLines(std::vector<std::string>& out, const std::string& env, std::int32_t rows,
                 std::int32_t cols, const std::vector<std::string>& texts) {
    out.push_back("\\begin{" + env + "}");
    for (std::int32_t r = 0; r < rows; ++r) {
        std::string line;
        for (std::int32_t c = 0; c < cols; ++c) {
            if (c > 0)
                line += " & ";
            // The texts are one flat list, row after row, with at least rows * cols entries: with
            // 3 columns, row 1 and column 2 read index 5. The cast comes before the product, so it
            // is not computed in 32-bit signed arithmetic.
            line += latexValue(texts[static_cast<std::size_t>(r) * cols + c]);
        }
        // The break separates rows; after the last one it would open an extra empty row.
        if (r + 1 < rows)
            line += " \\\\";
        out.push_back(line);
    }
    out.push_back("\\end{" + env + "}");
}

// "2 - 3x_{3} + \frac{1}{2}x_{4}": a constant and terms in free unknowns.
std::string latexExpression(const SystemSolution::Unknown& u) {
    std::string text;
    // A zero constant is dropped when terms follow but kept when there are none, so an unknown
    // equal to zero reads 0 instead of nothing.
    if (u.constant != 0 || u.terms.empty())
        text = latexValue(u.constant.get_str());
    for (const auto& [x, k] : u.terms) {
        const mpq_class size = abs(k);
        // With no constant written, the first term carries its own minus and no plus: constant 0
        // and coefficient -1 at index 2 give -x_{3}. There is no test for zero, so the terms are
        // expected to hold nonzero coefficients.
        if (text.empty())
            text = k < 0 ? "-" : "";
        else
            text += k < 0 ? " - " : " + ";
        if (size != 1)
            text += latexValue(size.get_str());
        text += unknown(x);
    }
    return text;
}

// Leaves the document environment open for the caller to end. The title goes in as LaTeX source,
// without escaping.
std::vector<std::string> preamble(const GeneratedVariants& g, const std::string& title) {
    std::vector<std::string> lines{
        latexHeader(),
        "\\documentclass[a4paper,11pt]{article}",
        "\\usepackage[T2A]{fontenc}",
        "\\usepackage[utf8]{inputenc}",
        "\\usepackage[russian]{babel}",
        "\\usepackage{amsmath}",
        "\\usepackage[margin=2cm]{geometry}",
        "\\pagestyle{empty}",
        "\\setlength{\\parindent}{0pt}",
    };
    // amsmath's matrices take ten columns unless told otherwise.
    if (g.params.cols > 10)
        lines.push_back("\\setcounter{MaxMatrixCols}{" + std::to_string(g.params.cols) + "}");
    lines.push_back("\\begin{document}");
    lines.push_back("\\section*{" + title + "}");
    return lines;
}

// The three kinds of system share one wording, so the sheet does not reveal whether a solution
// exists or is unique.
std::string task(VariantKind kind) {
    switch (kind) {
    case VariantKind::unique:
    case VariantKind::freeUnknowns:
    case VariantKind::inconsistent:
        return "Исследуйте систему и найдите её общее решение.";
    case VariantKind::rank:
        return "Найдите ранг матрицы, приведя её к главному ступенчатому виду.";
    case VariantKind::inverse:
        return "Найдите обратную матрицу.";
    case VariantKind::determinant:
        return "Вычислите определитель.";
    }
    throw std::logic_error("unknown kind of variant");
}

// Each variant stays on one page; several fit on a page.
void openVariant(std::vector<std::string>& out, std::size_t i) {
    // This minipage stays open until closeVariant, so the two calls must be paired; what is pushed
    // between them lands in one unbreakable box.
    out.push_back("\\begin{minipage}{\\linewidth}");
    out.push_back("\\subsection*{Вариант " + std::to_string(i + 1) + "}");
}

void closeVariant(std::vector<std::string>& out) {
    out.push_back("\\end{minipage}");
    out.push_back("\\bigskip");
    // An empty line ends the paragraph, so the next box starts below this one and not beside it.
    out.push_back("");
}

// The answer of one variant, per kind.
void systemAnswer(std::vector<std::string>& out, const Variant& v) {
    // The Gauss method's last block is an echelon form: the solution is read from its
    // reduced form.
    const SystemSolution s = solveSystem(reducedRowEchelon(v.last), v.grid.size);
    const std::int32_t n = v.grid.size.col - 1;
    std::int32_t rankA = 0;
    // A pivot in column n lies in b and counts for the rank of (A|B) only. With 3 unknowns and
    // pivots in columns 0, 1 and 3, rank A is 2 and the other rank is 3, an inconsistent system.
    for (std::int32_t c : s.profile.pivotCols)
        rankA += c < n;
    out.push_back("$\\operatorname{rank} A = " + std::to_string(rankA) +
                  "$, $\\operatorname{rank} (A|B) = " + std::to_string(s.profile.rank) + "$.");
    // Returning here, before the display math is opened, leaves no environment unclosed.
    if (s.kind == SystemSolution::Kind::inconsistent) {
        out.push_back("Система несовместна.");
        return;
    }
    out.push_back("\\[");
    out.push_back("\\begin{aligned}");
    std::string freeOnes;
    for (std::size_t x = 0; x < s.unknowns.size(); ++x) {
        const auto& u = s.unknowns[x];
        // A free unknown gets no equation of its own; its name is collected for the closing
        // sentence.
        if (u.isFree) {
            freeOnes += (freeOnes.empty() ? "" : ", ") + unknown(static_cast<std::int32_t>(x));
            continue;
        }
        // The erase after the loop counts on this three-character ending, a space and two
        // backslashes, so the two must change together.
        out.push_back(unknown(static_cast<std::int32_t>(x)) + " &= " + latexExpression(u) +
                      " \\\\");
    }
    out.back().erase(out.back().size() - 3); // the last row needs no line break
    out.push_back("\\end{aligned}");
    out.push_back("\\]");
    if (!freeOnes.empty())
        out.push_back("Свободные неизвестные: $" + freeOnes + "$.");
}

// The caption is chosen by testing the last block itself, because the Gauss method can stop at an
// echelon form that is not reduced. The rank uses the block's exact values, the printed matrix the
// final step's texts.
void rankAnswer(std::vector<std::string>& out, const Variant& v, const std::string& env) {
    const Step& last = v.steps.back();
    out.push_back(
        "$\\operatorname{rank} A = " + std::to_string(rankProfile(v.last).rank) +
        (isReducedEchelon(v.last) ? "$, главный ступенчатый вид:" : "$, ступенчатый вид:"));
    out.push_back("\\[");
    matrixLines(out, env, last.rows, last.cols, last.cells);
    out.push_back("\\]");
}

void inverseAnswer(std::vector<std::string>& out, const Variant& v, const std::string& env) {
    const std::int32_t n = v.grid.size.row;
    const auto inverse = inverseTexts(v.steps.back(), v.last, n);
    // Without an inverse the variant gets a sentence instead of a matrix. Otherwise the texts are
    // n * n entries row by row, as matrixLines reads them.
    if (!inverse) {
        out.push_back("Матрица вырождена.");
        return;
    }
    out.push_back("\\[");
    out.push_back("A^{-1} =");
    matrixLines(out, env, n, n, *inverse);
    out.push_back("\\]");
}

// The value is computed by the same call as in the plain text key; only the formatting differs.
void determinantAnswer(std::vector<std::string>& out, const Variant& v) {
    out.push_back("\\[");
    out.push_back("\\det A = " +
                  latexValue(streamDeterminant(v.steps, v.last, v.grid.size.row).get_str()));
    out.push_back("\\]");
}

} // namespace

std::vector<std::string> latexEquations(const GridTexts& system, const ExactBlock& entered) {
    // One column per unknown, as a textbook prints a system: the terms right-aligned,
    // the signs between them in columns of their own.
    std::vector<std::string> lines;
    const std::int32_t n = system.size.col - 1;
    for (std::int32_t r = 0; r < system.size.row; ++r) {
        std::string line;
        // Records that a term has been written. Testing the line for emptiness would not do, since
        // separators are added for zero coefficients too.
        bool any = false;
        for (std::int32_t c = 0; c < n; ++c) {
            const mpq_class k = entered.valueOr0(r, c);
            // Each unknown after the first adds two ampersands, zero or not, and the equals sign
            // adds one: 2n - 1 in a row, as n column pairs require. The row 0 -4 1 | 3 gives &&
            // -4x_{2} &{}+{}& x_{3} &= 3. The empty groups make TeX space the sign as a binary
            // operator.
            if (c > 0)
                line += k != 0 && any ? (k < 0 ? " &{}-{}& " : " &{}+{}& ") : " && ";
            if (k == 0)
                continue;
            // The sign column before the first nonzero term is left empty, so its minus stays with
            // the term.
            if (k < 0 && !any)
                line += "-";
            // In gmpxx abs(k) yields an expression object without get_str, hence the explicit
            // mpq_class.
            if (abs(k) != 1)
                line += latexValue(mpq_class(abs(k)).get_str());
            line += unknown(c);
            any = true;
        }
        // The 0 lands in the last unknown's column, next to the equals sign.
        if (!any)
            line += "0";
        line += " &= " + latexValue(system.text(r, n));
        if (r + 1 < system.size.row)
            line += " \\\\";
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> latexProblems(const GeneratedVariants& g, LatexBrackets brackets) {
    std::vector<std::string> out = preamble(g, "Контрольная работа");
    out.push_back(task(g.params.kind));
    out.push_back("");
    for (std::size_t i = 0; i < g.variants.size(); ++i) {
        const Variant& v = g.variants[i];
        openVariant(out, i);
        out.push_back("\\[");
        if (isSystem(g.params.kind)) {
            // The brace needs a matching \right; the dot used there draws nothing, so only the
            // left side shows a brace.
            out.push_back("\\left\\{");
            // Must equal the number of unknowns latexEquations loops over, since its separators
            // are counted for that many pairs.
            const std::string columns = std::to_string(v.grid.size.col - 1);
            out.push_back("\\begin{alignedat}{" + columns + "}");
            for (std::string& line : latexEquations(v.grid, v.entered))
                out.push_back(std::move(line));
            out.push_back("\\end{alignedat}");
            out.push_back("\\right.");
        } else {
            // A determinant takes vertical bars whatever brackets were chosen; the choice applies
            // to the other matrices.
            const bool det = g.params.kind == VariantKind::determinant;
            out.push_back(det ? "\\det A =" : "A =");
            matrixLines(out, det ? "vmatrix" : environment(brackets), v.grid.size.row,
                        v.grid.size.col, v.grid.texts);
        }
        out.push_back("\\]");
        closeVariant(out);
    }
    out.push_back("\\end{document}");
    return out;
}

std::vector<std::string> latexAnswerKey(const GeneratedVariants& g, LatexBrackets brackets,
                                        bool fullSolution) {
    std::vector<std::string> out = preamble(g, "Ответы");
    for (std::size_t i = 0; i < g.variants.size(); ++i) {
        const Variant& v = g.variants[i];
        // Tested for every kind, as rankAnswer and inverseAnswer read the last step. The exception
        // abandons the whole document, not just this variant.
        if (v.steps.empty())
            throw std::invalid_argument("a variant without its reduction");
        openVariant(out, i);
        switch (g.params.kind) {
        case VariantKind::unique:
        case VariantKind::freeUnknowns:
        case VariantKind::inconsistent:
            systemAnswer(out, v);
            break;
        case VariantKind::rank:
            rankAnswer(out, v, environment(brackets));
            break;
        case VariantKind::inverse:
            inverseAnswer(out, v, environment(brackets));
            break;
        case VariantKind::determinant:
            determinantAnswer(out, v);
            break;
        }
        closeVariant(out);
        // The chain may run over pages: it follows the variant's box, not inside it.
        if (fullSolution) {
            for (std::string& line : variantSolutionLines(g.params, v.grid, brackets))
                out.push_back(std::move(line));
            // Ends the solution's last paragraph, so the next variant's box does not join it.
            out.push_back("");
        }
    }
    out.push_back("\\end{document}");
    return out;
}

} // namespace korvalen

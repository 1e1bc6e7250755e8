/*
 * Turns a finished reduction into the LaTeX lines that follow its printed blocks: the answer to a
 * linear system, or the inverse with its check. Exact values become math text through small
 * helpers, and each builder collects lines without line ends in a vector that it returns. The
 * three system overloads form a chain: one makes the analysis, the next solves the reduced last
 * block, and the last writes the text from both results. The analysis and the solution must
 * therefore come from the same system, since their statements stand side by side. The inverse's
 * lines can be had alone or appended to the fragment of its steps.
 */
#include "command/latex_answers.h"

#include "command/explain_texts.h"
#include "command/inverse.h"

#include <string_view>
#include <utility>

namespace korvalen {

namespace {

// Takes a zero-based index and prints it from 1. TeX subscripts a single token, so two digits need
// braces: 8 gives x_9, and 9 gives x_{10}.
std::string unknown(std::int32_t x) {
    const std::string n = std::to_string(x + 1);
    return n.size() == 1 ? "x_" + n : "x_{" + n + "}";
}

std::string indexed(std::string_view name, std::size_t i) {
    const std::string n = std::to_string(i + 1);
    return std::string(name) + (n.size() == 1 ? "_" + n : "_{" + n + "}");
}

// "2 - \frac{3}{2}x_3": the constant, then each term with its sign.
std::string expression(const SystemSolution::Unknown& u) {
    std::string text;
    // A zero constant is left out unless nothing else would be printed, so the result is never
    // empty: an unknown equal to zero reads "0".
    if (u.constant != 0 || u.terms.empty())
        text = latexNumber(u.constant);
    for (const auto& [x, k] : u.terms) {
        const mpq_class size = abs(k);
        // A leading term carries its minus tightly and no plus; later ones get a spaced sign. The
        // number after it is the magnitude, so no sign appears twice: constant 0 with terms -3/2
        // at index 2 and 1 at index 3 gives "-\frac{3}{2}x_3 + x_4".
        if (text.empty())
            text = k < 0 ? "-" : "";
        else
            text += k < 0 ? " - " : " + ";
        if (size != 1)
            text += latexNumber(size);
        text += unknown(x);
    }
    return text;
}

std::string unknownList(const std::vector<std::int32_t>& xs) {
    // An empty list must not reach the dollar signs below: "$$" would open display math in TeX.
    if (xs.empty())
        return explain::none;
    std::string text = "$";
    for (std::size_t i = 0; i < xs.size(); ++i)
        text += (i ? ", " : "") + unknown(xs[i]);
    return text + "$";
}

// One row per value with a single cell in it, the shape that latexMatrixWidth and latexMatrixLines
// take.
std::vector<std::vector<std::string>> column(const std::vector<mpq_class>& v) {
    std::vector<std::vector<std::string>> cells;
    for (const mpq_class& x : v)
        cells.push_back({latexNumber(x)});
    return cells;
}

// "name = (vector)" lines, several to a display as long as they fit the line.
void vectorDisplays(std::vector<std::string>& lines,
                    const std::vector<std::pair<std::string, std::vector<mpq_class>>>& vectors) {
    double width = 0;
    bool open = false;
    for (const auto& [name, v] : vectors) {
        const auto cells = column(v);
        // The name and "=", the vector, and ",\quad" before the next.
        const double w = 30 + latexMatrixWidth(cells, false) + 15;
        // Testing open first lets a vector wider than the line still get a display of its own. A
        // vector of single digits is 15 pt wide, so w is 60: five of them take 300 pt, and the
        // sixth would make 360 and starts a new display.
        if (open && width + w > latexLineWidth) {
            lines.emplace_back("\\]");
            open = false;
        }
        if (!open) {
            lines.emplace_back("\\[");
            open = true;
            width = 0;
        } else {
            lines.emplace_back(",\\quad");
        }
        lines.push_back(name + " =");
        for (std::string& line : latexMatrixLines(cells, LatexBrackets::pmatrix))
            lines.push_back(std::move(line));
        width += w;
    }
    if (open)
        lines.emplace_back("\\]");
}

// A paragraph of its own.
void paragraph(std::vector<std::string>& lines, std::string text) {
    // The empty line ends the TeX paragraph before it, so the text does not run on from a
    // preceding display or sentence.
    lines.emplace_back();
    lines.push_back(std::move(text));
}

} // namespace

// The general expressions come from solution, everything from the ranks down from a. The early
// returns matter: what follows each of them assumes a consistent system that has unknowns.
std::vector<std::string> latexSystemLines(const SystemSolution& solution, const SystemAnalysis& a) {
    std::vector<std::string> lines;
    paragraph(lines, rankLine(solution.profile) + ".");
    if (solution.kind == SystemSolution::Kind::noUnknowns) {
        paragraph(lines, std::string(explain::noUnknowns) + ".");
    } else if (solution.kind != SystemSolution::Kind::inconsistent) {
        std::vector<std::string> basic, free;
        for (std::size_t x = 0; x < solution.unknowns.size(); ++x) {
            const auto& u = solution.unknowns[x];
            const std::string name = unknown(static_cast<std::int32_t>(x));
            if (u.isFree)
                free.push_back("$" + name + "$");
            else
                basic.push_back(name + " &= " + expression(u));
        }
        lines.emplace_back("\\[");
        lines.emplace_back("\\begin{aligned}");
        // The last row gets no "\\", which would add an empty row to the aligned block.
        for (std::size_t i = 0; i < basic.size(); ++i)
            lines.push_back(basic[i] + (i + 1 < basic.size() ? " \\\\" : ""));
        lines.emplace_back("\\end{aligned}");
        lines.emplace_back("\\]");
        if (!free.empty()) {
            lines.emplace_back();
            // substr counts bytes, not characters: the first four bytes of explain::freeVariable
            // give way to " ---". A change to the start of that text needs the 4 changed too, and
            // a text shorter than that throws std::out_of_range.
            for (const std::string& f : free)
                lines.push_back(f + " ---" + std::string(explain::freeVariable).substr(4) + ".");
        }
    }

    paragraph(lines, "ранг $A = " + std::to_string(a.rankA().rank) +
                         "$, ранг $(A|B) = " + std::to_string(a.rankAB().rank) + "$.");
    if (a.verdict() == SystemAnalysis::Verdict::inconsistent) {
        paragraph(lines, "система несовместна: ранг~$A$ $<$ ранг~$(A|B)$.");
        return lines;
    }
    if (a.unknowns() == 0)
        return lines;
    // The number of fundamental vectors decides the wording from here on: zero means a unique
    // solution, otherwise k is appended to the verdict.
    const std::size_t k = a.fundamental().size();
    paragraph(lines, (k == 0 ? std::string(explain::verdictUnique)
                             : explain::verdictInfinite + std::to_string(k)) +
                         ".");
    paragraph(lines, explain::basicUnknowns + unknownList(a.basicUnknowns()) +
                         explain::freeUnknowns + unknownList(a.freeUnknowns()) + ".");
    if (a.homogeneous() && k == 0) {
        paragraph(lines, std::string(explain::onlyZeroSolution) + ".");
        return lines;
    }
    if (!a.homogeneous()) {
        paragraph(lines, "частное решение:");
        vectorDisplays(lines, {{"X_0", a.particular()}});
    }
    if (k == 0) {
        paragraph(lines, std::string(explain::noFundamentalSystem) + ".");
    } else {
        paragraph(lines, explain::fundamentalSystem);
        std::vector<std::pair<std::string, std::vector<mpq_class>>> phis;
        for (std::size_t i = 0; i < k; ++i)
            phis.emplace_back(indexed("\\Phi", i), a.fundamental()[i]);
        vectorDisplays(lines, phis);
    }
    // Both strings grow in step with the vectors shown above. With B nonzero and k = 2 they become
    // "X_0 + c_1\Phi_1 + c_2\Phi_2" and "$A X_0 = B$, $A \Phi_1 = 0$, $A \Phi_2 = 0$". A
    // homogeneous system starts both empty, and k is at least 1 there because k = 0 has already
    // returned.
    std::string general = a.homogeneous() ? "" : "X_0";
    std::string check = a.homogeneous() ? "" : "$A X_0 = B$";
    for (std::size_t i = 0; i < k; ++i) {
        const std::string phi = indexed("\\Phi", i);
        general += (general.empty() ? "" : " + ") + indexed("c", i) + phi;
        check += (check.empty() ? "$A " : ", $A ") + phi + " = 0$";
    }
    paragraph(lines, "общее решение:");
    lines.emplace_back("\\[");
    lines.push_back("X = " + general);
    lines.emplace_back("\\]");
    // Only an analysis that passed its check exists (SystemAnalysis::of throws otherwise).
    paragraph(lines, "проверка: " + check + " --- верно.");
    return lines;
}

std::vector<std::string> latexSystemLines(const ExactBlock& entered, const ExactBlock& last,
                                          rasm size, bool homogeneous) {
    return latexSystemLines(SystemAnalysis::of(entered, last, size, homogeneous), last, size);
}

// For a caller that already holds the analysis; last must be the final block of the same run, as
// it is reduced and solved again here for the expressions.
std::vector<std::string> latexSystemLines(const SystemAnalysis& analysis, const ExactBlock& last,
                                          rasm size) {
    // A homogeneous system is A|0: the zero column B is beyond every block.
    const rasm augmented = analysis.homogeneous() ? rasm{size.row, size.col + 1} : size;
    return latexSystemLines(solveSystem(reducedRowEchelon(last), augmented), analysis);
}

std::vector<std::string> latexInverseLines(const ExactBlock& entered, const ExactBlock& last,
                                           std::int32_t n, LatexBrackets brackets) {
    // No value means that A has no inverse; the answer is then one sentence, without matrix or
    // check.
    const auto inverse = inverseValues(last, n);
    std::vector<std::string> lines;
    if (!inverse) {
        paragraph(lines, std::string(explain::singular) + ".");
        return lines;
    }
    // Throws before anything is written when the product is not E.
    (void)inverseCheckLines(entered, last, n);
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(n));
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            cells[r].push_back(latexNumber(inverse->at(r, c)));
    paragraph(lines, explain::inverseHeading);
    lines.emplace_back("\\[");
    lines.emplace_back("A^{-1} =");
    for (std::string& line : latexMatrixLines(cells, brackets))
        lines.push_back(std::move(line));
    lines.emplace_back("\\]");
    paragraph(lines, "проверка: $A \\cdot A^{-1} = E$ --- верно.");
    return lines;
}

// The bar after column n parts A from the right half of the blocks. The Russian text flag makes
// the fragment open with its preamble comments, which the sentences appended after the blocks
// need.
LatexOptions inverseChainOptions(LatexOptions options, std::int32_t n) {
    options.barAfter = n;
    options.russianText = true;
    return options;
}

// The blocks come first, then the answer, each line ended by LF as in the fragment. If the product
// check throws, no partial text is returned.
std::string latexInverse(const std::vector<Step>& steps, const ExactBlock& entered,
                         const ExactBlock& last, std::int32_t n, const LatexOptions& options) {
    const LatexOptions chain = inverseChainOptions(options, n);
    std::string text = latexFragment(steps, chain);
    for (const std::string& line : latexInverseLines(entered, last, n, chain.brackets))
        text += line + '\n';
    return text;
}

} // namespace korvalen

/*
 * Writes generated variants as plain text: tab-separated matrices, problem sheets and answer keys,
 * each returned as a vector of lines. The answer functions solve nothing from scratch; they format
 * the reduction stored in the Variant, taking values from its entered and last blocks and texts
 * from its final step. answerLines checks that the steps exist and picks the function for the
 * kind, and answerKeyLines numbers the answers. For a full solution the key passes over the stored
 * reduction and hands only the parameters and the grid to variantSolutionLines.
 */
#include "command/variant_key.h"

#include "command/back_substitution.h"
#include "command/determinant_steps.h"
#include "command/inverse.h"
#include "command/report.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/system_analysis.h"
#include "command/variant_solution.h"

#include <stdexcept>
#include <string_view>

namespace korvalen {

std::vector<std::string> variantMatrixLines(const GeneratedVariants& generated) {
    std::vector<std::string> lines;
    for (const Variant& v : generated.variants) {
        // The list is empty only until the first row is written, so the separator falls between
        // variants and not before the first.
        if (!lines.empty())
            lines.emplace_back();
        for (std::int32_t r = 0; r < v.grid.size.row; ++r) {
            std::string line;
            for (std::int32_t c = 0; c < v.grid.size.col; ++c) {
                if (c > 0)
                    line += '\t';
                line += v.grid.text(r, c);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

namespace {

// "2*x1 - x2 + 3*x3 = 5", the plain notation of the solution lines: the coefficients
// from the values of the matrix as entered, the right side as written.
std::string equationLine(const Variant& variant, std::int32_t r) {
    const GridTexts& grid = variant.grid;
    const std::int32_t n = grid.size.col - 1;
    std::string line;
    for (std::int32_t c = 0; c < n; ++c) {
        const mpq_class k = variant.entered.valueOr0(r, c);
        // A zero coefficient leaves no trace, not even a sign: the row 0 -1 3 | 5 gives "-x2 +
        // 3*x3 = 5".
        if (k == 0)
            continue;
        const mpq_class size = abs(k);
        // The first term written has its minus attached and no plus; later ones get a spaced sign.
        // Testing the text rather than c keeps this right when the leading coefficients are zero.
        if (line.empty())
            line = k < 0 ? "-" : "";
        else
            line += k < 0 ? " - " : " + ";
        if (size != 1)
            line += size.get_str() + "*";
        line += "x" + std::to_string(c + 1);
    }
    // A row of zero coefficients still gets a left side: 0 0 0 | 4 becomes "0 = 4".
    return (line.empty() ? "0" : line) + " = " + grid.text(r, n);
}

} // namespace

std::vector<std::string> problemLines(const GeneratedVariants& generated) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < generated.variants.size(); ++i) {
        const Variant& variant = generated.variants[i];
        const GridTexts& grid = variant.grid;
        if (i > 0)
            lines.emplace_back();
        lines.push_back("Вариант " + std::to_string(i + 1));
        for (std::int32_t r = 0; r < grid.size.row; ++r) {
            // Only systems need the entered block here; the other kinds are printed from the
            // grid's texts alone.
            if (isSystem(generated.params.kind)) {
                lines.push_back(equationLine(variant, r));
                continue;
            }
            std::vector<std::string_view> row;
            for (std::int32_t c = 0; c < grid.size.col; ++c)
                row.emplace_back(grid.text(r, c));
            lines.push_back(rowLine(row));
        }
    }
    return lines;
}

// The key's lines stand together under "вариант N:": the empty lines that part a
// report's answer into paragraphs are left out.
std::vector<std::string> withoutEmptyLines(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

std::vector<std::string> systemAnswerLines(const Variant& variant) {
    std::vector<std::string> lines;
    // The Gauss method stops at an echelon form: its back substitution comes first, as
    // --solve writes it.
    if (!isReducedEchelon(variant.last))
        lines = backSubstitutionLines(variant.last, variant.grid.size);
    for (std::string& line : systemLines(variant.entered, variant.last, variant.grid.size, false))
        lines.push_back(std::move(line));
    return withoutEmptyLines(std::move(lines));
}

// The rank comes from the exact values of the last block, the rows from the texts of the final
// step. The steps must not be empty, since back() on an empty vector is undefined; answerLines
// rules that out before calling.
std::vector<std::string> rankAnswerLines(const Variant& variant) {
    const Step& last = variant.steps.back();
    std::vector<std::string> lines{rankLine(rankProfile(variant.last))};
    for (std::int32_t r = 0; r < last.rows; ++r) {
        std::vector<std::string_view> row;
        for (std::int32_t c = 0; c < last.cols; ++c)
            row.emplace_back(last.cell(r, c));
        lines.push_back(rowLine(row));
    }
    return lines;
}

std::vector<std::string> inverseAnswerLines(const Variant& variant) {
    const ExactBlock& entered = variant.entered;
    const ExactBlock& last = variant.last;
    // The size is that of A alone, while the reduction ran on A|I: for a 3 x 3 matrix n is 3,
    // though the reduced rows have 6 columns.
    const std::int32_t n = variant.grid.size.row;
    std::vector<std::string> lines = inverseLines(variant.steps.back(), last, n);
    for (std::string& line : inverseCheckLines(entered, last, n))
        lines.push_back(std::move(line));
    return withoutEmptyLines(std::move(lines));
}

// The whole list of steps goes in, not just the last block, because row swaps and scalings change
// the determinant and have to be accounted for.
std::vector<std::string> determinantAnswerLines(const Variant& variant) {
    return {"det A = " +
            plainValue(streamDeterminant(variant.steps, variant.last, variant.grid.size.row))};
}

std::vector<std::string> answerLines(VariantKind kind, const Variant& variant) {
    // The rank and inverse answers call steps.back(), so an empty list is refused here for every
    // kind, before the dispatch.
    if (variant.steps.empty())
        throw std::invalid_argument("a variant without its reduction");
    switch (kind) {
    case VariantKind::unique:
    case VariantKind::freeUnknowns:
    case VariantKind::inconsistent:
        return systemAnswerLines(variant);
    case VariantKind::rank:
        return rankAnswerLines(variant);
    case VariantKind::inverse:
        return inverseAnswerLines(variant);
    case VariantKind::determinant:
        return determinantAnswerLines(variant);
    }
    throw std::logic_error("unknown kind of variant");
}

std::vector<std::string> answerKeyLines(const GeneratedVariants& generated, bool fullSolution) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < generated.variants.size(); ++i) {
        if (i > 0)
            lines.emplace_back();
        lines.push_back("вариант " + std::to_string(i + 1) + ":");
        // The short form depends on the stored steps and throws when they are empty; the full form
        // is not given them.
        for (std::string& line :
             fullSolution ? variantSolutionLines(generated.params, generated.variants[i].grid)
                          : answerLines(generated.params.kind, generated.variants[i]))
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace korvalen

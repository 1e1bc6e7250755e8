/*
 * Runs one reduction for a variant's matrix and collects the output as a vector of lines. A
 * determinant goes through writeDeterminant and returns early. Every other kind goes through
 * reduceBy, which feeds its steps to a report or a LaTeX writer and fills two blocks of values.
 * The closing answer is computed from those blocks and appended after the steps, so the order of
 * the calls is the order of the text.
 */
#include "command/variant_solution.h"

#include "command/back_substitution.h"
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/inverse.h"
#include "command/last_step.h"
#include "command/latex_answers.h"
#include "command/method.h"
#include "command/report_writer.h"
#include "command/system_analysis.h"

#include <stdexcept>
#include <variant>

namespace korvalen {

std::vector<std::string> variantSolutionLines(const VariantParams& params, const GridTexts& grid,
                                              std::optional<LatexBrackets> latex) {
    std::vector<std::string> out;
    auto lines = [&out](const std::string& line) { out.push_back(line); };
    const bool solve = isSystem(params.kind);
    const bool inverse = params.kind == VariantKind::inverse;
    const std::int32_t n = grid.size.row;
    LatexOptions latexOptions;
    latexOptions.brackets = latex.value_or(LatexBrackets::bmatrix);
    latexOptions.showOperations = true;
    ReduceOptions options;
    options.memoryLimit = params.memoryLimit;
    // Only builds the exception; the caller throws it, so the determinant branch and the general
    // one fail with the same message.
    auto unfinished = [] { return std::runtime_error("the variant's reduction did not finish"); };

    if (params.kind == VariantKind::determinant) {
        const auto outcome = writeDeterminant(grid, options, params.method, lines,
                                              latex ? std::optional(latexOptions) : std::nullopt);
        // The variant may hold something other than a RunEnd, so the alternative is tested before
        // std::get, which would otherwise throw bad_variant_access.
        if (!std::holds_alternative<RunEnd>(outcome) ||
            std::get<RunEnd>(outcome) != RunEnd::finished)
            throw unfinished();
        return out;
    }

    // The same sinks and answers, in the same order, as korvalen-cli's own run.
    latexOptions.barAfter = solve ? grid.size.col - 1 : inverse ? n : 0;
    // For a system the bar stands before the last column: a grid of 4 columns gets it after column
    // 3. For an inverse it stands after the first n columns.
    latexOptions.russianText = solve || inverse;
    ReportWriter report(lines, true);
    LatexWriter fragment(latexOptions, lines);
    // Both writers exist in either mode, but only the one chosen here receives steps. The casts
    // give the two branches of the conditional a common type.
    LastStepKeeper keeper(latex ? static_cast<StepSink&>(fragment)
                                : static_cast<StepSink&>(report));
    ExactBlock entered, last;
    // The reduction writes through these pointers, so both blocks must outlive the reduceBy call;
    // the answers below read them.
    options.enteredValues = &entered;
    options.lastValues = &last;
    const GridTexts reduced = inverse ? withIdentity(grid) : grid;
    const auto outcome = reduceBy(reduced, options, params.method, keeper);
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished ||
        !keeper.last())
        throw unfinished();
    // Must come before the answers are appended, because the fragment writes into the same `out`.
    if (latex)
        fragment.finish();
    std::vector<std::string> after;
    // Back substitution belongs to the text form of Gauss only. It is assigned first, so that the
    // system's answer lines are added below it.
    if (solve && params.method.method == Method::gauss && !latex)
        after = backSubstitutionLines(last, grid.size);
    if (solve && latex) {
        after = latexSystemLines(entered, last, grid.size, false);
    } else if (inverse && latex) {
        after = latexInverseLines(entered, last, n, latexOptions.brackets);
    } else if (solve) {
        for (std::string& line : systemLines(entered, last, grid.size, false))
            after.push_back(std::move(line));
    } else if (inverse) {
        // The inverse needs the kept last step as well as the last values, which is why a missing
        // keeper.last() was rejected above.
        after = inverseLines(*keeper.last(), last, n);
        for (std::string& line : inverseCheckLines(entered, last, n))
            after.push_back(std::move(line));
    }
    for (std::string& line : after)
        out.push_back(std::move(line));
    return out;
}

} // namespace korvalen

#include "cli/apply_mode.h"

#include "cli/checked_output.h"
#include "cli/input_bytes.h"
#include "cli/refused_cell.h"
#include "command/matrix_text.h"
#include "command/memory_budget.h"
#include "command/practice.h"
#include "command/report_writer.h"
#include "command/row_operation_text.h"
#include "command/saved_report.h"
#include "command/text_decoding.h"

#include <iostream>
#include <unistd.h>
#include <variant>
#include <vector>

namespace korvalen::cli {

namespace {

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

} // namespace

int applyMode(const std::string& steps, const GridTexts& grid, const ApplyOptions& options) {
    // The steps as text: from the file after "@", or the argument itself; bytes that are
    // not UTF-8 are read as CP1251, as a matrix file is.
    std::string bytes = steps;
    std::string stepsName = "the steps";
    if (!steps.empty() && steps[0] == '@') {
        const std::string path = steps.substr(1);
        stepsName = "'" + path + "'";
        // Steps are a line each: the matrix files' cap is ample.
        auto read = readFileBytes(path, maxMatrixFileBytes);
        if (auto* failure = std::get_if<ReadFailure>(&read))
            return fail(failure->tooLarge ? failure->reason
                                          : "cannot read " + stepsName + ": " + failure->reason);
        bytes = std::move(std::get<std::string>(read));
    }
    const auto decoded = decodeText(bytes);
    if (std::holds_alternative<NotText>(decoded))
        return fail(stepsName + " is not a text file");
    const std::string& text = std::get<DecodedText>(decoded).utf8;

    const RowOpTextOptions textOptions{options.decimalSeparator, options.numberBound};
    auto session = PracticeSession::fromTexts(grid, textOptions);
    if (const auto* refused = std::get_if<Refusal>(&session)) {
        std::cerr << refused->message << '\n' << refusedCellLine(*refused) << '\n';
        return 1;
    }
    PracticeSession& practice = std::get<PracticeSession>(session);

    auto parsed = parseRowSteps(text, grid.size.row, textOptions);
    if (const auto* error = std::get_if<RowOpTextError>(&parsed)) {
        std::cerr << "operation " << error->operation << ", column " << error->column << ": "
                  << error->message << '\n';
        return 2;
    }
    // The chain keeps every block's texts, and the report's lines are made from them:
    // both are held against the budget, the lines at each one made.
    const MemoryBudget budget(options.memoryLimit);
    bool spent = false;
    for (const std::vector<RowOp>& step : std::get<std::vector<std::vector<RowOp>>>(parsed)) {
        practice.apply(step);
        if (budget.spent()) {
            spent = true;
            break;
        }
    }

    // Written as they come to standard output; to a file only when whole.
    CheckedOutput out(STDOUT_FILENO);
    std::vector<std::string> lines;
    struct Spent {};
    const auto line = [&](const std::string& l) {
        if (options.outputPath) {
            lines.push_back(l);
        } else {
            out.write(l);
            out.write("\n");
        }
        if (budget.spent())
            throw Spent{};
    };
    const auto outOfMemory = [&] {
        out.close();
        return fail("out of memory; the report is incomplete");
    };
    try {
        if (options.latex) {
            LatexOptions latexOptions;
            latexOptions.brackets = options.brackets;
            latexOptions.showOperations = true;
            LatexWriter fragment(latexOptions, line);
            for (const Step& block : practice.chain())
                fragment.step(block);
            fragment.finish();
        } else {
            ReportWriter report(line, true);
            for (const Step& block : practice.chain())
                report.step(block);
        }
        if (spent)
            return outOfMemory();
        line("");
        line(practice.verdictLine());
    } catch (const Spent&) {
        return outOfMemory();
    }

    if (options.outputPath) {
        if (auto problem = writeSavedReport(*options.outputPath, lines))
            return fail("cannot write '" + *options.outputPath + "': " + *problem);
        return 0;
    }
    if (!out.close())
        return fail("cannot write the report: " + out.failure());
    return 0;
}

} // namespace korvalen::cli

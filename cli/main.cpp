// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "cli/checked_output.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "cli/refused_cell.h"
#include "cli/report_file.h"
#include "cli/separator_option.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/last_step.h"
#include "command/latex.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "command/solution.h"

#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr const char* usage =
    "Usage: korvalen-cli [--decimal-separator C] [--explain] [--latex[=pmatrix]]\n"
    "                   [--solve | --inverse] [--memory-limit BYTES] [FILE]\n"
    "Reduces the matrix in FILE (standard input when FILE is missing or -) to its\n"
    "reduced row echelon form in exact arithmetic and prints every step.\n"
    "\n"
    "One matrix row per line; cells separated by tabs or by ';'. A cell holds an\n"
    "integer, a decimal or a fraction (1/2, 3,8/4,2); an empty cell is 0.\n"
    "\n"
    "  --decimal-separator C  the decimal separator (default: the locale's)\n"
    "  --explain              before every block after the first, the row operations\n"
    "                         that led to it (> R2 <-> R3, > R3 += -3/2 R1, > R1 *= 1/5)\n"
    "  --latex                the steps as a LaTeX fragment (amsmath) instead of the\n"
    "                         report: bmatrix blocks joined by \\sim, or with --explain by\n"
    "                         arrows labelled with the operations; --latex=pmatrix for\n"
    "                         round brackets\n"
    "  --solve                reads the matrix as a system A|b, the last column b, and\n"
    "                         after the report writes its rank and its solution\n"
    "  --inverse              reduces A|I (A square) and writes the inverse after the\n"
    "                         report, or that A is singular\n"
    "  --memory-limit BYTES   the memory budget of the reduction (default: half of\n"
    "                         physical memory)\n"
    "  --no-bound             accept any integer or decimal exactly (at most 9 places;\n"
    "                         an exponent beyond +-1000 is too large); by default a\n"
    "                         number above 46340 is refused\n"
    "  --output FILE          write the report to FILE as the program saves it\n"
    "                         (CP1251, CR LF), replacing FILE only once it is complete\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 reduced, 1 an entry was refused, 2 bad usage, unreadable input\n"
    "or a failed write.\n";

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

// Decimal digits only, at least 1, within the range of a size.
bool parseBytes(const std::string& text, std::size_t& bytes) {
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    bytes = std::stoull(text);
    return bytes > 0;
}

// Writes the whole text to standard output; 0, or 2 with the reason on stderr.
int writeOut(const std::string& text) {
    korvalen::cli::CheckedOutput out(STDOUT_FILENO);
    out.write(text);
    if (!out.close())
        return fail("cannot write the report: " + out.failure());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Past a file-size limit (ulimit -f) a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string separator = std::localeconv()->decimal_point;
    std::string path = "-";
    bool havePath = false;
    bool explain = false;
    bool latex = false;
    korvalen::LatexOptions latexOptions;
    bool solve = false;
    bool inverse = false;
    std::size_t memoryLimit = 0;
    std::optional<std::string> outputPath;
    korvalen::NumberBound numberBound = korvalen::NumberBound::classic;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            return writeOut(usage);
        if (arg == "--version")
            return writeOut("korvalen-cli " KORVALEN_VERSION "\n");
        if (arg == "--decimal-separator") {
            if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0)
                return fail("--decimal-separator needs a character");
            separator = argv[++i];
            if (auto problem = korvalen::cli::separatorProblem(separator))
                return fail(*problem);
        } else if (arg.rfind("--decimal-separator=", 0) == 0) {
            separator = arg.substr(std::strlen("--decimal-separator="));
            if (auto problem = korvalen::cli::separatorProblem(separator))
                return fail(*problem);
        } else if (arg == "--explain") {
            explain = true;
        } else if (arg == "--latex" || arg == "--latex=bmatrix") {
            latex = true;
            latexOptions.brackets = korvalen::LatexBrackets::bmatrix;
        } else if (arg == "--latex=pmatrix") {
            latex = true;
            latexOptions.brackets = korvalen::LatexBrackets::pmatrix;
        } else if (arg.rfind("--latex=", 0) == 0) {
            return fail("--latex takes bmatrix or pmatrix, not '" + arg.substr(8) + "'");
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--inverse") {
            inverse = true;
        } else if (arg == "--memory-limit" || arg.rfind("--memory-limit=", 0) == 0) {
            std::string bytes;
            if (arg == "--memory-limit") {
                if (i + 1 >= argc)
                    return fail("--memory-limit needs a number of bytes");
                bytes = argv[++i];
            } else {
                bytes = arg.substr(std::strlen("--memory-limit="));
            }
            if (!parseBytes(bytes, memoryLimit))
                return fail("--memory-limit needs a positive number of bytes, not '" + bytes + "'");
        } else if (arg == "--no-bound") {
            numberBound = korvalen::NumberBound::unbounded;
        } else if (arg == "--output" || arg.rfind("--output=", 0) == 0) {
            if (arg == "--output" && i + 1 >= argc)
                return fail("--output needs a file name");
            outputPath = arg == "--output" ? argv[++i] : arg.substr(std::strlen("--output="));
            if (outputPath->empty())
                return fail("--output needs a file name");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (havePath) {
            return fail("only one input file can be given (see --help)");
        } else {
            path = arg;
            havePath = true;
        }
    }
    // The saved report is CP1251 with CR LF; a LaTeX fragment is UTF-8 with LF.
    if (latex && outputPath)
        return fail("--output writes the report, not LaTeX: redirect the standard output");

    const std::string inputName = path == "-" ? "standard input" : "'" + path + "'";
    auto input = path == "-" ? korvalen::cli::readAllBytes(STDIN_FILENO)
                             : korvalen::cli::readFileBytes(path);
    if (auto* failure = std::get_if<korvalen::cli::ReadFailure>(&input))
        return fail("cannot read " + inputName + ": " + failure->reason);
    const std::string& bytes = std::get<std::string>(input);
    auto read = korvalen::readGridText(bytes, inputName);
    if (const auto* failure = std::get_if<korvalen::GridInputFailure>(&read))
        return fail(failure->message);
    korvalen::GridTexts& grid = std::get<korvalen::GridTexts>(read);

    if (solve && inverse)
        return fail("--solve and --inverse reduce different matrices; give one (see --help)");
    if (latex && (solve || inverse))
        return fail("--latex writes the steps only, without --solve or --inverse");
    const std::int32_t order = grid.size.row;
    if (inverse && grid.size.row != grid.size.col) {
        std::cerr << korvalen::explain::notSquare << '\n';
        return 1;
    }
    // The inverse reduces A|I, with the same passes and report.
    std::optional<korvalen::GridTexts> withIdentity;
    if (inverse)
        withIdentity = korvalen::withIdentity(grid);
    // Reduced once: its texts go as soon as they are read (the size stays).
    korvalen::GridTexts& reduced = inverse ? *withIdentity : grid;

    korvalen::initConstants();
    try {
        // Each block is written as it comes; a refusal comes before any of them.
        korvalen::cli::CheckedOutput out(STDOUT_FILENO);
        // With --output the lines are kept, and the file is written once they are all there.
        std::vector<std::string> fileLines;
        auto lines = [&](const std::string& line) {
            if (outputPath) {
                fileLines.push_back(line);
                return;
            }
            out.write(line);
            out.write("\n");
        };
        korvalen::ReportWriter report(lines, explain);
        latexOptions.showOperations = explain;
        korvalen::LatexWriter fragment(latexOptions, lines);
        korvalen::ReduceOptions options;
        options.decimalSeparator = separator;
        options.memoryLimit = memoryLimit;
        options.numberBound = numberBound;
        korvalen::LastStepKeeper keeper(latex ? static_cast<korvalen::StepSink&>(fragment)
                                              : static_cast<korvalen::StepSink&>(report));
        // Only --solve and --inverse read the last block: the others need no copy of it.
        korvalen::StepSink& sink = solve || inverse ? static_cast<korvalen::StepSink&>(keeper)
                                   : latex          ? static_cast<korvalen::StepSink&>(fragment)
                                                    : static_cast<korvalen::StepSink&>(report);
        const auto outcome = korvalen::reduce(std::move(reduced), options, sink);
        if (const auto* refused = std::get_if<korvalen::Refusal>(&outcome)) {
            std::cerr << refused->message << '\n'
                      << korvalen::cli::refusedCellLine(*refused) << '\n';
            return 1;
        }
        if (latex)
            fragment.finish();
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::finished && keeper.last()) {
            std::vector<std::string> after;
            if (solve) {
                after = {""};
                for (std::string& line :
                     korvalen::solutionLines(korvalen::solveSystem(*keeper.last(), grid.size),
                                             korvalen::Notation::plain))
                    after.push_back(std::move(line));
            } else if (inverse) {
                after = korvalen::inverseLines(*keeper.last(), order);
            }
            for (const std::string& line : after)
                lines(line);
        }
        if (!out.close())
            return fail("cannot write the report: " + out.failure());
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::outOfMemory)
            return fail("out of memory; the report is incomplete");
        if (outputPath) {
            if (auto problem = korvalen::writeReportFile(*outputPath, fileLines))
                return fail("cannot write '" + *outputPath + "': " + *problem);
        }
        return 0;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

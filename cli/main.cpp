// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "arith/decimal_separator.h"
#include "cli/checked_output.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "cli/refused_cell.h"
#include "command/explain_texts.h"
#include "command/file_writer.h"
#include "command/inverse.h"
#include "command/last_step.h"
#include "command/latex.h"
#include "command/matrix_text.h"
#include "command/memory_budget.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "command/saved_report.h"
#include "command/solution.h"

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

constexpr const char* usage =
    "Usage: korvalen-cli [--decimal-separator C] [--explain] [--latex[=pmatrix]]\n"
    "                   [--solve | --inverse] [--memory-limit BYTES]\n"
    "                   [--max-input BYTES] [--output FILE] [FILE]\n"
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
    "  --memory-limit BYTES   the memory budget of the run: it stops, reporting that\n"
    "                         memory ran out, before it holds much more than BYTES\n"
    "                         (default: half of physical memory)\n"
    "  --max-input BYTES      the largest input read (default: 16 MiB, as the program's\n"
    "                         matrix files); a larger one is refused\n"
    "  --no-bound             accept any integer or decimal exactly (at most 9 places;\n"
    "                         an exponent beyond +-1000 is too large); by default a\n"
    "                         number above 46340 is refused\n"
    "  --output FILE          write the report to FILE as the program saves it\n"
    "                         (CP1251, CR LF), block by block as it is made, replacing\n"
    "                         FILE only once it is complete (its mode, owner and any\n"
    "                         link to it kept; a read-only FILE is refused); a pipe or\n"
    "                         a device is written into\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 reduced, 1 an entry was refused, 2 bad usage, unreadable or too\n"
    "large input, a failed write or no memory left.\n";

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

constexpr const char* outOfMemory = "out of memory; the report is incomplete";

// Thrown from a line's writing once it failed: the run ends at the first failed write,
// whatever becomes of SIGPIPE.
struct OutputFailed {
    std::string message;
};

// GMP found no memory at all: say so, leave no temporary file, and end at once (no
// exception may cross GMP's C code).
// Nothing here may allocate. Several threads may run out at once: the first says it and
// ends the process, the others wait for that.
void memoryExhausted() {
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;)
            ::pause();
    korvalen::FileWriter::removeTemporaries();
    static constexpr char line[] = "korvalen-cli: out of memory; the report is incomplete\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(2);
}

std::optional<std::string> separatorMessage(std::string_view separator) {
    using korvalen::SeparatorProblem;
    switch (korvalen::separatorProblem(separator)) {
    case SeparatorProblem::none:
        return std::nullopt;
    case SeparatorProblem::empty:
        return "--decimal-separator needs a character";
    case SeparatorProblem::notOneCharacter:
        return "--decimal-separator takes exactly one character, not '" + std::string(separator) +
               "'";
    case SeparatorProblem::digit:
        return "--decimal-separator cannot be a digit";
    case SeparatorProblem::blankOrControl:
        return "--decimal-separator cannot be a blank, a tab or a control character";
    case SeparatorProblem::meaningful:
        return "--decimal-separator cannot be '" + std::string(separator) +
               "': it already means something in a cell";
    }
    return std::nullopt;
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

int run(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    korvalen::MemoryBudget::setExhaustedHandler(memoryExhausted);
    // The same for C++'s allocations: the first one the system refuses ends the run
    // there, on every thread, rather than unwinding the row helpers while others go on.
    std::set_new_handler(memoryExhausted);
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
    std::size_t maxInput = korvalen::maxMatrixFileBytes;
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
            if (auto problem = separatorMessage(separator))
                return fail(*problem);
        } else if (arg.rfind("--decimal-separator=", 0) == 0) {
            separator = arg.substr(std::strlen("--decimal-separator="));
            if (auto problem = separatorMessage(separator))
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
        } else if (arg == "--max-input" || arg.rfind("--max-input=", 0) == 0) {
            std::string bytes;
            if (arg == "--max-input") {
                if (i + 1 >= argc)
                    return fail("--max-input needs a number of bytes");
                bytes = argv[++i];
            } else {
                bytes = arg.substr(std::strlen("--max-input="));
            }
            if (!parseBytes(bytes, maxInput))
                return fail("--max-input needs a positive number of bytes, not '" + bytes + "'");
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
    auto input = path == "-" ? korvalen::cli::readAllBytes(STDIN_FILENO, maxInput)
                             : korvalen::cli::readFileBytes(path, maxInput);
    if (auto* failure = std::get_if<korvalen::cli::ReadFailure>(&input))
        return fail(failure->tooLarge ? failure->reason
                                      : "cannot read " + inputName + ": " + failure->reason);
    const std::string& bytes = std::get<std::string>(input);
    auto read = korvalen::readGridText(bytes, inputName);
    if (const auto* failure = std::get_if<korvalen::GridInputFailure>(&read))
        return fail(failure->message);
    const korvalen::GridTexts& grid = std::get<korvalen::GridTexts>(read);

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
    const korvalen::GridTexts reduced = inverse ? korvalen::withIdentity(grid) : grid;

    korvalen::initConstants();
    // With --output the report goes to the file alone, so standard output may be closed.
    korvalen::cli::CheckedOutput out(STDOUT_FILENO);
    // Opened with the first line: a refused entry leaves the file as it was.
    std::optional<korvalen::FileWriter> file;
    const std::string fileName = outputPath ? "'" + *outputPath + "'" : std::string();
    try {
        // Each block is written as it comes; a refusal comes before any of them.
        auto lines = [&](const std::string& line) {
            if (!outputPath) {
                out.write(line);
                out.write("\n");
                if (!out.failure().empty())
                    throw OutputFailed{"cannot write the report: " + out.failure()};
                return;
            }
            if (!file)
                file.emplace(*outputPath);
            std::string bad;
            const std::optional<std::string> bytes = korvalen::savedReportLine(line, &bad);
            if (!bytes)
                throw OutputFailed{"cannot write " + fileName + ": the character '" + bad +
                                   "' cannot be written in CP1251"};
            if (!file->write(*bytes))
                throw OutputFailed{"cannot write " + fileName + ": " +
                                   std::strerror(file->error())};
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
        const auto outcome = korvalen::reduce(reduced, options, sink);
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
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::outOfMemory) {
            if (file)
                file->abort(); // an incomplete report never replaces a file
            else
                out.close();
            return fail(outOfMemory);
        }
        if (!outputPath) {
            if (!out.close())
                return fail("cannot write the report: " + out.failure());
            return 0;
        }
        if (!file)
            file.emplace(*outputPath); // a report of no lines is still a file
        if (!file->commit())
            return fail("cannot write " + fileName + ": " + std::strerror(file->error()));
        return 0;
    } catch (const OutputFailed& failed) {
        if (file)
            file->abort();
        return fail(failed.message);
    } catch (const std::bad_alloc&) {
        if (file)
            file->abort();
        return fail(outOfMemory);
    } catch (const std::exception& e) {
        if (file)
            file->abort();
        return fail(e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    // No path ends in std::terminate: memory that runs out anywhere is a message.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail(outOfMemory);
    }
}

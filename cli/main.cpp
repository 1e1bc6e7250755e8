// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "arith/decimal_separator.h"
#include "cli/apply_mode.h"
#include "cli/check_mode.h"
#include "cli/checked_output.h"
#include "cli/generate_mode.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "cli/refused_cell.h"
#include "cli/xlsx_file.h"
#include "command/back_substitution.h"
#include "command/cramer.h"
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/explain_texts.h"
#include "command/file_writer.h"
#include "command/inverse.h"
#include "command/last_step.h"
#include "command/latex.h"
#include "command/latex_answers.h"
#include "command/matrix_text.h"
#include "command/memory_budget.h"
#include "command/method.h"
#include "command/method_texts.h"
#include "command/pane_report.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "command/saved_report.h"
#include "command/solution.h"
#include "command/system_analysis.h"

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Written to standard output by --help. The defaults and limits in it are plain text and are not
// taken from the constants, so a change to maxMatrixFileBytes, to a default or to an option's
// words has to be repeated here.
constexpr const char* usage =
    "Usage: korvalen-cli [--decimal-separator C] [--explain] [--latex[=pmatrix]]\n"
    "                   [--solve [--homogeneous] | --inverse | --det | --cramer |\n"
    "                    --apply STEPS | --check]\n"
    "                   [--method classic|gauss|jordan] [--pivot first|unit|integer]\n"
    "                   [--memory-limit BYTES] [--max-input BYTES] [--output FILE]\n"
    "                   [--pane-budget BYTES]\n"
    "                   [--xlsx FILE [--xlsx-report]] [FILE]\n"
    "       korvalen-cli --generate KIND [--size MxN] [--rank R] [--free K]\n"
    "                   [--max-entry B] [--denominators D] [--variants N] [--seed S]\n"
    "                   [--method M] [--pivot P] [--key [--explain]] [--latex]\n"
    "Reduces the matrix in FILE (standard input when FILE is missing or -) to its\n"
    "reduced row echelon form in exact arithmetic and prints every step.\n"
    "\n"
    "One matrix row per line; cells separated by tabs or by ';'. A cell holds an\n"
    "integer, a decimal or a fraction (1/2, 3,8/4,2); an empty cell is 0.\n"
    "A FILE with neither a tab nor ';' outside quotes is comma-separated (CSV), its\n"
    "unquoted decimals written with '.'; a file whose decimals all use one mark is\n"
    "read with that mark. An .xlsx or .ods FILE is read by its first sheet.\n"
    "\n"
    "  --decimal-separator C  the decimal separator (default: the locale's)\n"
    "  --explain              before every block after the first, the row operations\n"
    "                         that led to it (> R2 <-> R3, > R3 += -3/2 R1, > R1 *= 1/5)\n"
    "  --latex                the steps as a LaTeX fragment (amsmath) instead of the\n"
    "                         report: bmatrix blocks joined by \\sim, or with --explain by\n"
    "                         arrows labelled with the operations; --latex=pmatrix for\n"
    "                         round brackets; with --solve or --inverse their answers\n"
    "                         follow in LaTeX too\n"
    "  --solve                reads the matrix as a system A|b, the last column b, and\n"
    "                         after the report writes its rank and its solution, then\n"
    "                         both ranks, the verdict, X0, the fundamental system of\n"
    "                         solutions, the general solution and the check\n"
    "  --homogeneous          with --solve: the whole matrix is A and B = 0\n"
    "  --inverse              reduces A|I (A square) and writes the inverse after the\n"
    "                         report, or that A is singular, and the check A*A^-1 = E\n"
    "  --apply STEPS          applies your own row operations to the matrix and prints\n"
    "                         them as a report with their > lines (or LaTeX), then an\n"
    "                         empty line and the verdict line; steps separated by\n"
    "                         ';' or line ends, operations of a step by ', ' (R2 - 3R1,\n"
    "                         R1 <-> R2, R3 * 1/2, II - 3*I, (2) - 3(1)); --apply @FILE\n"
    "                         reads the steps from FILE. A refused operation is exit 2\n"
    "                         with 'operation N, column C: ...' on standard error\n"
    "  --check                reads FILE as a worked chain of matrices (blank, tab or ';'\n"
    "                         between cells; an empty line, ~ or -> between matrices;\n"
    "                         '> R2 - 3R1' lines naming a step's operations; a saved\n"
    "                         report or LaTeX too) and prints a verdict for every step\n"
    "                         and for the last matrix; exit 1 for a wrong step or an\n"
    "                         unfinished reduction\n"
    "  --det                  reduces the square matrix to triangular form and writes\n"
    "                         each block with its operations, the determinant's\n"
    "                         bookkeeping after it (det A = -det A1) and det A last\n"
    "  --cramer               Cramer's rule for an n x (n+1) system A|b: D, D1 ... Dn\n"
    "                         and x1 = D1/D ...\n"
    "  --method M             classic (default): forward and backward pass; gauss: the\n"
    "                         forward pass to echelon form only (with --solve, the back\n"
    "                         substitution follows); jordan: each step scales its pivot\n"
    "                         to 1 and clears its column above and below\n"
    "  --pivot P              first (default): the first nonzero entry; unit: an entry\n"
    "                         1 or -1 where there is one, else the simplest; integer:\n"
    "                         fraction-free, a*Ri - b*Rp, each new row divided by the\n"
    "                         gcd of its entries\n"
    "  --memory-limit BYTES   the memory budget of the run: it stops, reporting that\n"
    "                         memory ran out, before it holds much more than BYTES\n"
    "                         (default: half of physical memory)\n"
    "  --max-input BYTES      the largest input read (default: 16 MiB, as the program's\n"
    "                         matrix files); a larger one is refused. --check reads its\n"
    "                         chain as a stream: there BYTES bounds each line and each\n"
    "                         matrix's text (its rows and the operations before it),\n"
    "                         and the chain may be any length\n"
    "  --no-bound             accept any integer or decimal exactly (at most 9 places;\n"
    "                         an exponent beyond +-1000 is too large); by default a\n"
    "                         number above 46340 is refused\n"
    "  --pane-budget BYTES    the report as the window's result pane shows it when it\n"
    "                         keeps at most BYTES of report text: the first blocks that\n"
    "                         fit, one line naming the blocks left out and their size,\n"
    "                         the last block (the plain report only)\n"
    "  --output FILE          write the report to FILE as the program saves it\n"
    "                         (CP1251, CR LF), block by block as it is made, replacing\n"
    "                         FILE only once it is complete (its mode, owner and any\n"
    "                         link to it kept; a read-only FILE is refused); a pipe or\n"
    "                         a device is written into\n"
    "  --generate KIND        variants of an exercise for a test instead of a report:\n"
    "                         KIND unique, free, inconsistent (systems A|b, the last\n"
    "                         column b), rank, inverse (an integer inverse) or det;\n"
    "                         each matrix as tab-separated text, an empty line between\n"
    "                         them; every variant is checked by the reduction of\n"
    "                         --method and --pivot: its pivots and denominators are\n"
    "                         those of that method's steps; any size\n"
    "  --size MxN             the matrix written (default 3x4, 3x3 for inverse and det)\n"
    "  --rank R               its rank (of A for a system)\n"
    "  --free K               the free unknowns of a free system (default 1)\n"
    "  --max-entry B          every entry at most B in size (default 9)\n"
    "  --denominators D       no value in any step with a denominator above D (default 6)\n"
    "  --variants N           how many variants (default 1)\n"
    "  --seed S               the seed that fixes the variants (without it one is chosen\n"
    "                         and written to standard error as \"seed S\")\n"
    "  --key                  the answer key instead: \"вариант N:\" and the answer as\n"
    "                         --solve and --inverse write it, or \"det A = -3\"; with\n"
    "                         --latex a LaTeX document of the problems or of the key;\n"
    "                         with --explain each variant's full solution: what\n"
    "                         --explain and --solve, --inverse or --det (the report\n"
    "                         alone for rank) write for it, in LaTeX with --latex\n"
    "  --xlsx FILE            also write the last matrix to FILE as .xlsx (with\n"
    "                         --solve or --inverse the answer on a sheet of its own);\n"
    "                         fractions as =p/q, the fraction in a comment\n"
    "  --xlsx-report          with --xlsx: every block of the report on a second\n"
    "                         sheet\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 reduced, 1 an entry was refused (or --det, --cramer of a matrix\n"
    "of another shape), 2 bad usage, unreadable or too large input, a failed write, no\n"
    "memory left or parameters of --generate that cannot be met; with --check 0 every\n"
    "step right, 1 a wrong step or an unfinished reduction, 2 a chain that cannot be\n"
    "read.\n";

// Returns 2 so that a caller can end with "return fail(...)". A refused entry or a matrix of the
// wrong shape does not go through here: it is status 1 and its message has no program name before
// it.
int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

// For the places that can still build a string; memoryExhausted keeps its own complete line
// because it must not allocate.
constexpr const char* outOfMemory = "out of memory; the report is incomplete";

// Thrown from a line's writing once it failed: the run ends at the first failed write,
// whatever becomes of SIGPIPE.
struct OutputFailed {
    // The complete text for standard error, with the file's name already in it; run prints it once
    // the unfinished file is given up.
    std::string message;
};

// GMP found no memory at all: say so, leave no temporary file, and end at once (no
// exception may cross GMP's C code).
// Nothing here may allocate. Several threads may run out at once: the first says it and
// ends the process, the others wait for that.
void memoryExhausted() {
    // exchange returns the value from before, so exactly one thread sees false and goes on. The
    // others call pause in a loop because a handled signal would end a single pause and let the
    // thread return into the failed allocation.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;)
            ::pause();
    // Must come before _exit, which runs no destructors: no FileWriter gets the chance to remove
    // its own temporary file.
    korvalen::FileWriter::removeTemporaries();
    static constexpr char line[] = "korvalen-cli: out of memory; the report is incomplete\n";
    // The length leaves out the closing NUL. The result is ignored because the process ends with
    // status 2 whether or not the line could be written.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(2);
}

// Gives the usage message for a separator that cannot be used, or nothing when it can. The switch
// has no default label, so a compiler can point out a new SeparatorProblem that has no message
// yet.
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
    // Nineteen digits are at most 9999999999999999999, which is below 2^64 = 18446744073709551616,
    // so stoull cannot throw for range. Leading zeros count toward the nineteen. Signs and blanks,
    // which stoull would accept, are refused here.
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    bytes = std::stoull(text);
    // A text of "0" has already been stored when this returns false, so the caller must not use
    // bytes after a failure; the callers here end the run.
    return bytes > 0;
}

// Writes the whole text to standard output; 0, or 2 with the reason on stderr.
int writeOut(const std::string& text) {
    // Serves --help and --version. Checking close means that a full disk or a closed standard
    // output gives status 2 even for these short texts.
    korvalen::cli::CheckedOutput out(STDOUT_FILENO);
    out.write(text);
    if (!out.close())
        return fail("cannot write the report: " + out.failure());
    return 0;
}

int run(int argc, char** argv) {
    // Has to come before localeconv below: until the locale is set, a C++ program runs in the "C"
    // locale, whose decimal point is '.'.
    std::setlocale(LC_ALL, "");
    // Set before any input is read or number made, so that running out of memory is met the same
    // way through the whole run.
    korvalen::MemoryBudget::setExhaustedHandler(memoryExhausted);
    // The same for C++'s allocations: the first one the system refuses ends the run
    // there, on every thread, rather than unwinding the row helpers while others go on.
    std::set_new_handler(memoryExhausted);
    // Past a file-size limit (ulimit -f) a write fails with EFBIG and is reported like a
    // full disk, instead of the signal killing the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Copied at once, because a later call to localeconv or setlocale may overwrite the text it
    // points to. --decimal-separator replaces this value.
    std::string separator = std::localeconv()->decimal_point;
    // "-" stands for standard input. havePath is kept apart from it because a "-" typed by the
    // user also counts as the one input file, and --generate refuses it as such.
    std::string path = "-";
    bool havePath = false;
    bool explain = false;
    bool latex = false;
    korvalen::LatexOptions latexOptions;
    bool solve = false;
    bool inverse = false;
    std::optional<std::string> applySteps;
    bool check = false;
    bool determinant = false;
    bool cramer = false;
    korvalen::MethodChoice choice;
    bool homogeneous = false;
    // 0 means that --memory-limit was not given. parseBytes refuses 0, so a user cannot ask for it
    // by accident.
    std::size_t memoryLimit = 0;
    std::size_t maxInput = korvalen::maxMatrixFileBytes;
    std::optional<std::string> outputPath;
    // An optional and not a plain number, since whether it was given at all changes the sink and
    // the allowed options.
    std::optional<std::size_t> paneBudget;
    std::optional<std::string> xlsxPath;
    bool xlsxReport = false;
    korvalen::NumberBound numberBound = korvalen::NumberBound::classic;
    bool separatorGiven = false;
    korvalen::cli::GenerateRequest generate;

    // Options are only collected here, and checks that involve two of them wait until the loop is
    // done, so their order does not matter. The exception is --help and --version, which end the
    // run at once: a bad option before them is still reported, one after them is never seen.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            return writeOut(usage);
        // The pieces are joined by the compiler, so KORVALEN_VERSION has to be a string literal.
        if (arg == "--version")
            return writeOut("korvalen-cli " KORVALEN_VERSION "\n");
        bool generateOption = false;
        // Asked before this function's own options. It may move i past a value, and when it leaves
        // generateOption false the argument goes on to the chain below unchanged.
        if (auto problem =
                korvalen::cli::takeGenerateOption(generate, argc, argv, i, generateOption))
            return fail(*problem);
        if (generateOption)
            continue;
        // Whether the option was given cannot be told from separator later, because the user may
        // name the same mark as the locale; runGenerate needs to know in order to refuse it. rfind
        // with position 0 is a test for a prefix.
        separatorGiven = separatorGiven || arg.rfind("--decimal-separator", 0) == 0;
        if (arg == "--decimal-separator") {
            // An empty next argument is treated like a missing one.
            if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0)
                return fail("--decimal-separator needs a character");
            separator = argv[++i];
            if (auto problem = separatorMessage(separator))
                return fail(*problem);
        } else if (arg.rfind("--decimal-separator=", 0) == 0) {
            // "--decimal-separator=" leaves an empty text, for which separatorMessage gives the
            // same "needs a character" message as the other form.
            separator = arg.substr(std::strlen("--decimal-separator="));
            if (auto problem = separatorMessage(separator))
                return fail(*problem);
        } else if (arg == "--explain") {
            explain = true;
        } else if (arg == "--latex" || arg == "--latex=bmatrix") {
            // The last form given decides the brackets: --latex=pmatrix followed by --latex ends
            // with bmatrix.
            latex = true;
            latexOptions.brackets = korvalen::LatexBrackets::bmatrix;
        } else if (arg == "--latex=pmatrix") {
            latex = true;
            latexOptions.brackets = korvalen::LatexBrackets::pmatrix;
        } else if (arg.rfind("--latex=", 0) == 0) {
            // 8 is the length of "--latex=". This branch has to follow the ones with the known
            // names, which begin the same way.
            return fail("--latex takes bmatrix or pmatrix, not '" + arg.substr(8) + "'");
        } else if (arg == "--solve") {
            solve = true;
        } else if (arg == "--homogeneous") {
            homogeneous = true;
        } else if (arg == "--inverse") {
            inverse = true;
        } else if (arg == "--apply" || arg.rfind("--apply=", 0) == 0) {
            if (arg == "--apply" && i + 1 >= argc)
                return fail("--apply needs the steps, or @FILE");
            // The next argument is taken whatever it looks like, so steps may begin with '-'. An
            // @FILE value is kept as typed and handed on to applyMode unread.
            applySteps = arg == "--apply" ? argv[++i] : arg.substr(std::strlen("--apply="));
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--det") {
            determinant = true;
        } else if (arg == "--cramer") {
            cramer = true;
        } else if (arg == "--method" || arg.rfind("--method=", 0) == 0 || arg == "--pivot" ||
                   arg.rfind("--pivot=", 0) == 0) {
            // Both options share this branch because they differ only in their names and in where
            // the choice goes. From here on, method says which of the two is being read.
            const bool method = arg.rfind("--method", 0) == 0;
            const std::string option = method ? "--method" : "--pivot";
            std::string name;
            if (arg == option) {
                if (i + 1 >= argc)
                    return fail(option + (method ? " needs classic, gauss or jordan"
                                                 : " needs first, unit or integer"));
                name = argv[++i];
            } else {
                // The extra 1 skips the '='. For "--pivot=unit" the option has 7 characters, so
                // the name starts at 8 and is "unit".
                name = arg.substr(option.size() + 1);
            }
            // Each lookup is tied to its own option, so a known pivot rule given to --method, such
            // as "--method unit", falls through to the message unless it is a method's name too.
            if (method && korvalen::methodNamed(name))
                choice.method = *korvalen::methodNamed(name);
            else if (!method && korvalen::pivotRuleNamed(name))
                choice.pivot = *korvalen::pivotRuleNamed(name);
            else
                return fail(option + " takes " +
                            (method ? "classic, gauss or jordan" : "first, unit or integer") +
                            ", not '" + name + "'");
        } else if (arg == "--memory-limit" || arg.rfind("--memory-limit=", 0) == 0) {
            std::string bytes;
            if (arg == "--memory-limit") {
                if (i + 1 >= argc)
                    return fail("--memory-limit needs a number of bytes");
                bytes = argv[++i];
            } else {
                bytes = arg.substr(std::strlen("--memory-limit="));
            }
            // The result goes straight into memoryLimit; a text that cannot be read ends the run,
            // so a stray 0 from parseBytes is never used as a limit.
            if (!parseBytes(bytes, memoryLimit))
                return fail("--memory-limit needs a positive number of bytes, not '" + bytes + "'");
        } else if (arg == "--pane-budget" || arg.rfind("--pane-budget=", 0) == 0) {
            std::string bytes;
            if (arg == "--pane-budget") {
                if (i + 1 >= argc)
                    return fail("--pane-budget needs a number of bytes");
                bytes = argv[++i];
            } else {
                bytes = arg.substr(std::strlen("--pane-budget="));
            }
            // Read into a local first, so that paneBudget becomes engaged only by a number that
            // was accepted.
            std::size_t budget = 0;
            if (!parseBytes(bytes, budget))
                return fail("--pane-budget needs a positive number of bytes, not '" + bytes + "'");
            paneBudget = budget;
        } else if (arg == "--max-input" || arg.rfind("--max-input=", 0) == 0) {
            std::string bytes;
            if (arg == "--max-input") {
                if (i + 1 >= argc)
                    return fail("--max-input needs a number of bytes");
                bytes = argv[++i];
            } else {
                bytes = arg.substr(std::strlen("--max-input="));
            }
            // Replaces the default cap. The same number later bounds the whole input of a
            // reduction, or each line and matrix of a --check chain.
            if (!parseBytes(bytes, maxInput))
                return fail("--max-input needs a positive number of bytes, not '" + bytes + "'");
        } else if (arg == "--no-bound") {
            numberBound = korvalen::NumberBound::unbounded;
        } else if (arg == "--output" || arg.rfind("--output=", 0) == 0) {
            if (arg == "--output" && i + 1 >= argc)
                return fail("--output needs a file name");
            outputPath = arg == "--output" ? argv[++i] : arg.substr(std::strlen("--output="));
            // Catches "--output=" and an empty argument before any input is read, and not after a
            // long reduction when the file would be opened.
            if (outputPath->empty())
                return fail("--output needs a file name");
        } else if (arg == "--xlsx" || arg.rfind("--xlsx=", 0) == 0) {
            if (arg == "--xlsx" && i + 1 >= argc)
                return fail("--xlsx needs a file name");
            xlsxPath = arg == "--xlsx" ? argv[++i] : arg.substr(std::strlen("--xlsx="));
            if (xlsxPath->empty())
                return fail("--xlsx needs a file name");
        } else if (arg == "--xlsx-report") {
            // Only noted here: --xlsx may still follow, so whether it is missing is checked after
            // the loop.
            xlsxReport = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The size test lets a lone "-" through as the name of standard input. There is no
            // "--" to end the options, so a file whose name begins with '-' has to be given with a
            // directory, as in ./-m.txt.
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (havePath) {
            return fail("only one input file can be given (see --help)");
        } else {
            path = arg;
            havePath = true;
        }
    }
    {
        // One mode at a time: the first two given are named.
        std::vector<std::string> modes;
        // The order of this list, not of the command line, decides which two modes are named:
        // "--det --solve" is reported as --solve and --det. A new mode has to be added here and to
        // the lists for --xlsx, --pane-budget and --generate where it does not fit them.
        // has_value() gives a bool, which the braced list needs for its pairs to have one type.
        for (const auto& [given, name] :
             {std::pair{solve, "--solve"}, std::pair{inverse, "--inverse"},
              std::pair{determinant, "--det"}, std::pair{cramer, "--cramer"},
              std::pair{applySteps.has_value(), "--apply"}, std::pair{check, "--check"}})
            if (given)
                modes.push_back(name);
        if (modes.size() > 1)
            return fail(modes[0] + " and " + modes[1] +
                        " are different modes; give one (see --help)");
    }
    // With both --latex and --output given, --latex is the one named.
    if (check && (latex || outputPath))
        return fail(std::string("--check and ") + (latex ? "--latex" : "--output") +
                    " cannot be combined: --check prints verdict lines (see --help)");
    // The saved report is CP1251 with CR LF; a LaTeX fragment is UTF-8 with LF.
    if (latex && outputPath)
        return fail("--output writes the report, not LaTeX: redirect the standard output");
    // Without a workbook there is nothing to put the second sheet in, so the option is refused and
    // not ignored.
    if (xlsxReport && !xlsxPath)
        return fail("--xlsx-report adds a sheet to --xlsx FILE: give --xlsx too");
    // --solve and --inverse are missing from this list on purpose: both end in a last matrix, and
    // each adds its answer to the workbook.
    if (xlsxPath) {
        // The workbook holds the last matrix of a reduction; these modes write no such matrix.
        for (const auto& [given, name] :
             {std::pair{determinant, "--det"}, std::pair{cramer, "--cramer"},
              std::pair{applySteps.has_value(), "--apply"}, std::pair{check, "--check"},
              std::pair{generate.requested, "--generate"}})
            if (given)
                return fail(std::string("--xlsx and ") + name + " cannot be combined (see --help)");
    }
    // The budget counts the plain report's blocks, and those pass through PaneReport alone; a mode
    // listed here would need the keeper or a writer of its own in that place.
    if (paneBudget) {
        // The pane shows the plain report; the other modes and files write their own.
        for (const auto& [given, name] :
             {std::pair{solve, "--solve"}, std::pair{inverse, "--inverse"},
              std::pair{determinant, "--det"}, std::pair{cramer, "--cramer"},
              std::pair{applySteps.has_value(), "--apply"}, std::pair{check, "--check"},
              std::pair{generate.requested, "--generate"}, std::pair{latex, "--latex"},
              std::pair{outputPath.has_value(), "--output"},
              std::pair{xlsxPath.has_value(), "--xlsx"}})
            if (given)
                return fail(std::string("--pane-budget and ") + name +
                            " cannot be combined: the pane shows the plain report (see --help)");
    }
    // Copied only after the loop, because these options are shared with the ordinary report and
    // may stand before or after --generate.
    generate.params.memoryLimit = memoryLimit;
    generate.params.method = choice;
    // --explain alone sets this, so runGenerate has to check that --key came with it.
    generate.fullSolution = explain;
    // Also entered when an option such as --size came without --generate: runGenerate then names
    // that option and refuses the run. The braces list what cannot go with --generate, and "an
    // input file" is worded to fit into the same message.
    if (generate.requested || !generate.firstOption.empty())
        return korvalen::cli::runGenerate(
            generate, latex, latexOptions.brackets, outputPath,
            {{"--solve", solve},
             {"--inverse", inverse},
             {"--det", determinant},
             {"--cramer", cramer},
             {"--apply", applySteps.has_value()},
             {"--check", check},
             {"--no-bound", numberBound != korvalen::NumberBound::classic},
             {"--decimal-separator", separatorGiven},
             {"an input file", havePath}});

    // Quotes set a file's name apart in messages; standard input is named in plain words.
    const std::string inputName = path == "-" ? "standard input" : "'" + path + "'";
    // A chain is read as a stream, a matrix at a time: the cap bounds each matrix.
    if (check)
        return korvalen::cli::runCheck(path, inputName, {separator, memoryLimit, maxInput});
    auto input = path == "-" ? korvalen::cli::readAllBytes(STDIN_FILENO, maxInput)
                             : korvalen::cli::readFileBytes(path, maxInput);
    // The reason for too large an input already reads as a whole message, while the system's text
    // for an error needs the name of the input before it.
    if (auto* failure = std::get_if<korvalen::cli::ReadFailure>(&input))
        return fail(failure->tooLarge ? failure->reason
                                      : "cannot read " + inputName + ": " + failure->reason);
    const std::string& bytes = std::get<std::string>(input);
    // A file may be a workbook or CSV as any spreadsheet writes it; standard input is a
    // paste's text.
    auto read = path == "-" ? korvalen::readGridText(bytes, inputName)
                            : korvalen::readGridFile(bytes, inputName, separator);
    // The grid holds its own texts: the bytes they were read from go now, not at the end
    // of the run.
    std::string().swap(std::get<std::string>(input));
    // Failures of the input are status 2, unlike an entry that the reduction refuses, which is
    // status 1.
    if (const auto* failure = std::get_if<korvalen::GridInputFailure>(&read))
        return fail(failure->message);
    korvalen::GridTexts& grid = std::get<korvalen::GridTexts>(read);

    // Branches off before the checks of --method and of the matrix's shape, which concern the
    // reductions below. It needs its own try because the one further down does not cover it.
    if (applySteps) {
        korvalen::initConstants();
        try {
            return korvalen::cli::applyMode(
                *applySteps, grid,
                {separator, numberBound, latex, latexOptions.brackets, outputPath, memoryLimit});
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    if (inverse && choice.method == korvalen::Method::gauss)
        return fail("--inverse needs the reduced form, which --method gauss does not reach");
    if (homogeneous && inverse)
        return fail("--homogeneous goes with --solve, not with --inverse (see --help)");
    if (homogeneous && !solve)
        return fail("--homogeneous needs --solve (see --help)");
    const std::int32_t order = grid.size.row;
    // A wrong shape is a property of the matrix and not of the command line, hence status 1 and a
    // message without the program's name.
    if (inverse && grid.size.row != grid.size.col) {
        std::cerr << korvalen::explain::notSquare << '\n';
        return 1;
    }
    if (determinant && grid.size.row != grid.size.col) {
        std::cerr << korvalen::explain::notSquare << '\n';
        return 1;
    }
    // Cramer's rule needs n equations in n unknowns and the column b, so 3x4 fits and 3x3 does
    // not.
    if (cramer && !korvalen::isCramerShape(grid.size)) {
        std::cerr << korvalen::methodText::notCramerShape << '\n';
        return 1;
    }
    // The inverse reduces A|I, with the same passes and report.
    std::optional<korvalen::GridTexts> withIdentity;
    if (inverse) {
        withIdentity = korvalen::withIdentity(grid);
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity. From here grid has only its size, and code on the --inverse path must read the
        // cells through reduced.
        std::vector<std::string>().swap(grid.texts); // A|I holds them now; A's size stays
    }
    // Reduced once: its texts go as soon as they are read (the size stays).
    korvalen::GridTexts& reduced = inverse ? *withIdentity : grid;

    // Done before the first number is read from the grid's texts.
    korvalen::initConstants();
    // With --output the report goes to the file alone, so standard output may be closed.
    korvalen::cli::CheckedOutput out(STDOUT_FILENO);
    // Opened with the first line: a refused entry leaves the file as it was.
    std::optional<korvalen::FileWriter> file;
    // Empty without --output; the messages that use it are reached only with a file.
    const std::string fileName = outputPath ? "'" + *outputPath + "'" : std::string();
    try {
        // Each block is written as it comes; a refusal comes before any of them.
        auto lines = [&](const std::string& line) {
            // Everything this run prints as its report goes through this one function, whether it
            // comes from a writer, a determinant, Cramer's rule or the lines after the report.
            // That is why the choice between standard output and a file, and the handling of
            // failed writes, are made only here.
            if (!outputPath) {
                out.write(line);
                out.write("\n");
                // Looked at after every line, so that a long reduction stops soon after its reader
                // is gone and does not compute to the end for nothing.
                if (!out.failure().empty())
                    throw OutputFailed{"cannot write the report: " + out.failure()};
                return;
            }
            if (!file)
                file.emplace(*outputPath);
            std::string bad;
            const std::optional<std::string> encoded = korvalen::savedReportLine(line, &bad);
            // savedReportLine gives nothing for a line that CP1251 cannot hold and leaves the
            // character at fault in bad. The exception then makes sure that the file is given up
            // and not saved without that line.
            if (!encoded)
                throw OutputFailed{"cannot write " + fileName + ": the character '" + bad +
                                   "' cannot be written in CP1251"};
            if (!file->write(*encoded))
                throw OutputFailed{"cannot write " + fileName + ": " +
                                   std::strerror(file->error())};
        };
        // This writer and the LaTeX one below are both built on the same lines function, but only
        // the one chosen as the sink is given the steps.
        korvalen::ReportWriter report(lines, explain);
        // What the window's pane shows of the report: the blocks it leaves out are
        // counted, not kept.
        korvalen::PaneReport pane(paneBudget.value_or(0), explain, [] {
            return korvalen::PaneReport::Spool([](std::string_view) { return true; });
        });
        // The options have to be complete before the LatexWriter is built from them below. For a
        // 3x4 system barAfter becomes 3, a bar between the third column and b; with --homogeneous
        // the whole matrix is A, and 0 leaves the bar out.
        latexOptions.showOperations = explain;
        // A system's chain shows A|B, the inverse's A|E; their answers are Russian text.
        latexOptions.barAfter = solve && !homogeneous ? grid.size.col - 1 : 0;
        latexOptions.russianText = solve;
        // Comes after the general settings because it starts from them and returns the set for
        // A|I; order tells it where A ends.
        if (inverse)
            latexOptions = korvalen::inverseChainOptions(latexOptions, order);
        korvalen::LatexWriter fragment(latexOptions, lines);
        korvalen::ReduceOptions options;
        options.decimalSeparator = separator;
        options.memoryLimit = memoryLimit;
        options.numberBound = numberBound;
        // --solve and --inverse read the last block's exact values.
        korvalen::ExactBlock enteredValues, lastValues;
        // The run fills these two blocks through the pointers. They stay unset for a plain report,
        // which spares it the copies of the exact values. The blocks are declared outside this
        // branch because they must outlive the run.
        if (solve || inverse || xlsxPath) {
            options.enteredValues = &enteredValues;
            options.lastValues = &lastValues;
        }
        // The inverse's check reads A alone; a spreadsheet shows the whole of A|I. The
        // inverse is written from the last block's texts, which the run hands over.
        std::vector<std::string> lastTexts;
        if (inverse && !xlsxPath) {
            options.enteredColumns = order;
            // Only the classic passes are asked for their last texts. Whether options.lastTexts is
            // set is read again below, both to choose what the keeper holds and to choose where
            // the inverse is written from.
            if (!latex && choice.isClassic())
                options.lastTexts = &lastTexts;
        }
        // The texts of the last block that the lines after the report read: all of them
        // for a spreadsheet and for the Gauss method's back substitution, the inverse's
        // right half of A|I where the run does not hand its texts over (a method of the
        // course's), none where the answers come from the values alone.
        using KeptTexts = korvalen::LastStepKeeper::Texts;
        // Examples: --solve --method gauss without --latex keeps all texts, --inverse --method
        // jordan keeps the right half, and --inverse with the classic method keeps none because
        // lastTexts has them. Keeping too little here would leave the lines after the report
        // without their cells, and keeping too much costs memory for a large matrix.
        const KeptTexts keptTexts =
            xlsxPath || (solve && choice.method == korvalen::Method::gauss && !latex)
                ? KeptTexts::all
            : inverse && !latex && !options.lastTexts ? KeptTexts::rightOfIdentity
                                                      : KeptTexts::none;
        // The keeper stands between the run and the writer: it holds what is needed of the last
        // block, and of all blocks with xlsxReport, in front of the report or the fragment. The
        // casts give both branches of the choice one type, which a conditional expression needs.
        korvalen::LastStepKeeper keeper(latex ? static_cast<korvalen::StepSink&>(fragment)
                                              : static_cast<korvalen::StepSink&>(report),
                                        xlsxReport, keptTexts, order);
        // Only --solve, --inverse and --xlsx read the last block: the others need no copy.
        korvalen::StepSink& sink = paneBudget ? static_cast<korvalen::StepSink&>(pane)
                                   : solve || inverse || xlsxPath
                                       ? static_cast<korvalen::StepSink&>(keeper)
                                   : latex ? static_cast<korvalen::StepSink&>(fragment)
                                           : static_cast<korvalen::StepSink&>(report);
        // The determinant and Cramer's rule write through lines themselves and bypass the sink.
        // The other two send their steps to it. After the classic call the cell texts have been
        // moved from, so code below may read grid.size but not grid.texts. The result is either a
        // Refusal or a RunEnd, which the following checks take in that order.
        const auto outcome =
            determinant
                ? korvalen::writeDeterminant(grid, options, choice, lines,
                                             latex ? std::optional(latexOptions) : std::nullopt)
            : cramer ? korvalen::writeCramer(grid, options, lines, latex)
            // The classic passes let go of the grid's texts once they are read.
            : choice.isClassic() ? korvalen::reduce(std::move(reduced), options, sink)
                                 : korvalen::reduceBy(reduced, options, choice, sink);
        // Has to be ruled out first, because std::get<RunEnd> below throws when the outcome holds
        // a Refusal. No line has been written by now, so with --output the file has not been
        // opened either.
        if (const auto* refused = std::get_if<korvalen::Refusal>(&outcome)) {
            std::cerr << refused->message << '\n'
                      << korvalen::cli::refusedCellLine(*refused) << '\n';
            return 1;
        }
        // Ends the chain that the fragment has been writing. The determinant and Cramer's rule
        // never gave it a step, so ending it would add LaTeX that does not belong to their output.
        if (latex && !determinant && !cramer)
            fragment.finish();
        // The pane's lines can be written only now: which block is the last, and how many are left
        // out before it, is not known until the run has ended.
        if (paneBudget && std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::finished)
            for (const std::string& line : pane.shownLines())
                lines(line);
        // The keeper has a last step only if it was the sink, so this is skipped for a plain
        // report, a determinant and Cramer's rule. With --xlsx alone it is entered, but after
        // stays empty and nothing is added.
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::finished && keeper.last()) {
            std::vector<std::string> after;
            if (solve && choice.method == korvalen::Method::gauss && !latex)
                // The Gauss method ends in an echelon form: its back substitution comes
                // before the solution, which is read from that block's reduced form.
                // A homogeneous system's B is a zero column beyond the matrix.
                after = korvalen::backSubstitutionLines(
                    lastValues,
                    homogeneous ? korvalen::rasm{grid.size.row, grid.size.col + 1} : grid.size);
            // The LaTeX branches may assign to after, since the back substitution above is made
            // only without --latex. The plain --solve branch has to append, or it would lose those
            // lines.
            if (solve && latex) {
                after =
                    korvalen::latexSystemLines(enteredValues, lastValues, grid.size, homogeneous);
            } else if (inverse && latex) {
                after = korvalen::latexInverseLines(enteredValues, lastValues, order,
                                                    latexOptions.brackets);
            } else if (solve) {
                for (std::string& line :
                     korvalen::systemLines(enteredValues, lastValues, grid.size, homogeneous))
                    after.push_back(std::move(line));
            } else if (inverse) {
                korvalen::Step last;
                // last is filled only when the run handed its texts over, and the sizes then come
                // from the exact values. Otherwise it stays empty and the keeper's step is used in
                // its place.
                if (options.lastTexts) {
                    last.rows = lastValues.rows();
                    last.cols = lastValues.cols();
                    last.cells = std::move(lastTexts);
                }
                // Written as each line is made, beside the texts it is made from.
                korvalen::inverseLines(options.lastTexts ? last : *keeper.last(), lastValues, order,
                                       lines);
                // The check below works from the exact values, so the texts are released before
                // its lines are made, which lowers the peak of memory for a large inverse.
                last = korvalen::Step{};
                for (std::string& line :
                     korvalen::inverseCheckLines(enteredValues, lastValues, order))
                    after.push_back(std::move(line));
            }
            for (const std::string& line : after)
                lines(line);
        }
        // On standard output the blocks written so far stay, and only the message and status 2
        // tell that they are incomplete. This stands before the workbook and the commit, so
        // neither is made from a run that stopped early.
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::outOfMemory) {
            if (file)
                file->abort(); // an incomplete report never replaces a file
            else
                out.close();
            return fail(outOfMemory);
        }
        // Written before the report file is committed: when the workbook fails, the run returns
        // with status 2 and without having replaced the --output file.
        if (xlsxPath && keeper.last()) {
            korvalen::XlsxResult result;
            result.entered = enteredValues;
            result.last = lastValues;
            result.report = keeper.all();
            // The solution is read from a reduced form, and after --method gauss the last block is
            // only an echelon form, so it is reduced here first.
            if (solve)
                result.solution =
                    korvalen::solveSystem(korvalen::reducedRowEchelon(lastValues), grid.size);
            if (inverse)
                result.inverse = korvalen::inverseValues(lastValues, order);
            if (auto problem = korvalen::cli::writeXlsxFile(*xlsxPath, result))
                return fail("cannot write '" + *xlsxPath + "': " + *problem);
        }
        if (!outputPath) {
            // Output may still fail at this last step, so success is reported only after close has
            // agreed.
            if (!out.close())
                return fail("cannot write the report: " + out.failure());
            return 0;
        }
        if (!file)
            file.emplace(*outputPath); // a report of no lines is still a file
        // The point at which the finished report takes the place of the file; the paths above that
        // fail return or throw before reaching it.
        if (!file->commit())
            return fail("cannot write " + fileName + ": " + std::strerror(file->error()));
        return 0;
    } catch (const OutputFailed& failed) {
        // file is declared outside the try so that the handlers can still reach it. It is empty
        // when the failure came before the first line, and then there is nothing to give up.
        if (file)
            file->abort();
        return fail(failed.message);
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, from which bad_alloc
        // derives; otherwise what() would be printed in place of the message about the incomplete
        // report.
        if (file)
            file->abort();
        return fail(outOfMemory);
    } catch (const std::exception& e) {
        // Any other exception, such as a bad_variant_access, also gives up the unfinished file
        // before its text is printed.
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
        // Reached by a bad_alloc thrown outside the try blocks of run, for example while options
        // are collected or the input is read.
        return fail(outOfMemory);
    }
}

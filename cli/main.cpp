// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "cli/checked_output.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "cli/separator_option.h"
#include "command/reduction.h"
#include "command/report_writer.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <variant>

namespace {

constexpr const char* usage =
    "Usage: korvalen-cli [--decimal-separator C] [--explain] [--memory-limit BYTES] [FILE]\n"
    "Reduces the matrix in FILE (standard input when FILE is missing or -) to its\n"
    "reduced row echelon form in exact arithmetic and prints every step.\n"
    "\n"
    "One matrix row per line; cells separated by tabs or by ';'. A cell holds an\n"
    "integer, a decimal or a fraction (1/2, 3,8/4,2); an empty cell is 0.\n"
    "\n"
    "  --decimal-separator C  the decimal separator (default: the locale's)\n"
    "  --explain              before every block after the first, the row operations\n"
    "                         that led to it (> R2 <-> R3, > R3 += -3/2 R1, > R1 *= 1/5)\n"
    "  --memory-limit BYTES   the memory budget of the reduction (default: half of\n"
    "                         physical memory)\n"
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
    std::string separator = std::localeconv()->decimal_point;
    std::string path = "-";
    bool havePath = false;
    bool explain = false;
    std::size_t memoryLimit = 0;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            return writeOut(usage);
        if (arg == "--version")
            return writeOut("korvalen-cli 1.0\n");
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
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (havePath) {
            return fail("only one input file can be given (see --help)");
        } else {
            path = arg;
            havePath = true;
        }
    }

    const std::string inputName = path == "-" ? "standard input" : "'" + path + "'";
    auto input = path == "-" ? korvalen::cli::readAllBytes(STDIN_FILENO)
                             : korvalen::cli::readFileBytes(path);
    if (auto* failure = std::get_if<korvalen::cli::ReadFailure>(&input))
        return fail("cannot read " + inputName + ": " + failure->reason);
    const std::string& bytes = std::get<std::string>(input);
    if (auto reason = korvalen::notTextReason(bytes))
        return fail(inputName + " is not a text file: " + *reason);
    std::optional<korvalen::GridTexts> grid = korvalen::readGridText(bytes);
    if (!grid)
        return fail("the input holds no matrix");

    korvalen::initConstants();
    try {
        // Each block is written as it comes; a refusal comes before any of them.
        korvalen::cli::CheckedOutput out(STDOUT_FILENO);
        korvalen::ReportWriter writer(
            [&out](const std::string& line) {
                out.write(line);
                out.write("\n");
            },
            explain);
        korvalen::ReduceOptions options;
        options.decimalSeparator = separator;
        options.memoryLimit = memoryLimit;
        const auto outcome = korvalen::reduce(*grid, options, writer);
        if (const auto* refused = std::get_if<korvalen::Refusal>(&outcome)) {
            std::cerr << refused->message << '\n';
            return 1;
        }
        if (!out.close())
            return fail("cannot write the report: " + out.failure());
        if (std::get<korvalen::RunEnd>(outcome) == korvalen::RunEnd::outOfMemory)
            return fail("out of memory; the report is incomplete");
        return 0;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "cli/checked_output.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "cli/separator_option.h"
#include "command/reduction.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <variant>

namespace {

constexpr const char* usage =
    "Usage: korvalen-cli [--decimal-separator C] [FILE]\n"
    "Reduces the matrix in FILE (standard input when FILE is missing or -) to its\n"
    "reduced row echelon form in exact arithmetic and prints every step.\n"
    "\n"
    "One matrix row per line; cells separated by tabs or by ';'. A cell holds an\n"
    "integer, a decimal or a fraction (1/2, 3,8/4,2); an empty cell is 0.\n"
    "\n"
    "  --decimal-separator C  the decimal separator (default: the locale's)\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 reduced, 1 an entry was refused, 2 bad usage, unreadable input\n"
    "or a failed write.\n";

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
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
        std::string report;
        auto refused = korvalen::reduceGrid(*grid, separator, [&](const std::string& line) {
            report += line;
            report += '\n';
        });
        if (refused) {
            std::cerr << *refused << '\n';
            return 1;
        }
        return writeOut(report);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

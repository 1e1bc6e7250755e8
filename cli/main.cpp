// korvalen-cli: reduces the matrix of a text file (or standard input) and prints the
// step report, exactly the lines the program's result pane would receive.

#include "arith/compl.h"
#include "cli/grid_input.h"
#include "command/reduction.h"

#include <clocale>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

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
    "Exit status: 0 reduced, 1 an entry was refused, 2 bad usage or unreadable input.\n";

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::string separator = std::localeconv()->decimal_point;
    std::string path = "-";
    bool havePath = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "korvalen-cli " KORVALEN_VERSION "\n";
            return 0;
        }
        if (arg == "--decimal-separator") {
            if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0)
                return fail("--decimal-separator needs a character");
            separator = argv[++i];
        } else if (arg.rfind("--decimal-separator=", 0) == 0) {
            separator = arg.substr(std::strlen("--decimal-separator="));
            if (separator.empty())
                return fail("--decimal-separator needs a character");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (havePath) {
            return fail("only one input file can be given (see --help)");
        } else {
            path = arg;
            havePath = true;
        }
    }

    std::optional<korvalen::GridTexts> grid;
    if (path == "-") {
        grid = korvalen::readGridText(std::cin);
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return fail("cannot read '" + path + "': " + std::strerror(errno));
        grid = korvalen::readGridText(file);
        if (file.bad())
            return fail("cannot read '" + path + "': " + std::strerror(errno));
    }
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
        std::cout << report << std::flush;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return std::cout ? 0 : 2;
}

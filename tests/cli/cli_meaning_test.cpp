// korvalen-cli --solve and --inverse from the outside: the report unchanged, then what
// it means, checked exactly (the inverse times A is I).
#include "command/cp1251.h"
#include "tests/cli/cli_harness.h"
#include "tests/display_value.h"

#include <gtest/gtest.h>

#include <gmpxx.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace korvalen::harness;

// The matrix goes in as a file, named last on the command line.
CliRun cli(std::vector<std::string> args, const std::string& input) {
    // The folder lives until runCli has returned, and runCli waits for the child, so the input
    // file is there for the whole run.
    const TempDir dir;
    args.push_back(dir.file("in.txt", input));
    return runCli(args);
}

// The harness runs the child in the C locale, whose separator is "."; the table below writes its
// decimals with a comma, such as 0,5.
const std::string sep = "--decimal-separator=,";

// One run of the program: the options without the separator, the matrix text, and the output
// expected behind the plain report.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string after; // what follows the report
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AfterTheReport : public ::testing::TestWithParam<Case> {};

// Takes half of its expectation from the program: a second run without --solve or --inverse gives
// the report, and only the text behind it is fixed by the table. A change in the report's own
// layout therefore needs no change here.
TEST_P(AfterTheReport, TheReportThenItsMeaning) {
    const Case& c = GetParam();
    // --explain is the one option the reference run keeps, so a case that has it is compared with
    // an explained report.
    std::vector<std::string> plainArgs{sep};
    for (const std::string& a : c.args)
        if (a == "--explain")
            plainArgs.push_back(a);
    const CliRun run = cli(
        [&] {
            auto a = c.args;
            a.insert(a.begin(), sep);
            return a;
        }(),
        c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The report is the one without the option, byte for byte (of A|I for the inverse).
    std::string reduced = c.input;
    // The reference run has no --inverse, so it must be given the identity columns as input: "1;2"
    // and "3;4" become "1;2;1;0" and "3;4;0;1". The lines are gathered first because their number
    // is also the number of columns to add. This relies on the table's --inverse matrices being
    // square.
    if (std::find(c.args.begin(), c.args.end(), "--inverse") != c.args.end()) {
        std::string rows, line;
        std::istringstream in(c.input);
        std::vector<std::string> lines;
        while (std::getline(in, line))
            lines.push_back(line);
        for (std::size_t r = 0; r < lines.size(); ++r) {
            rows += lines[r];
            for (std::size_t k = 0; k < lines.size(); ++k)
                rows += k == r ? ";1" : ";0";
            rows += "\n";
        }
        reduced = rows;
    }
    const CliRun plain = cli(plainArgs, reduced);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(run.out, plain.out + c.after);
}

// Case::name becomes part of the test's name, so it must be unique and hold only letters and
// digits. In solveInconsistent, subtracting the rows leaves 0;0;1, so the right side's column 3 is
// a base column and the rank 2 of A|B exceeds the rank 1 of A. In solveGeneral, x1 = 2 - 3/2*x3
// and x2 = x3: setting x3 to 0 gives X0 = (2; 0; 0), and the coefficients of x3, with 1 for x3
// itself, give Ф1 = (-3/2; 1; 1).
INSTANTIATE_TEST_SUITE_P(
    Options, AfterTheReport,
    ::testing::Values(
        Case{"solveUnique",
             {"--solve"},
             "2;1;-1;8\n-3;-1;2;-11\n-2;1;2;-3\n",
             "\nранг 3; базисные столбцы 1, 2, 3\nx1 = 2\nx2 = 3\nx3 = -1\n"
             "\nранг A = 3, ранг (A|B) = 3\nсистема совместна и определённая\n"
             "базисные неизвестные: x1, x2, x3; свободные: нет\n"
             "частное решение: X0 = (2; 3; -1)\nФСР: нет\nобщее решение: X = X0\n"
             "проверка: A*X0 = B — верно\n"},
        Case{"solveDecimals",
             {"--solve"},
             "0,5;1\n",
             "\nранг 1; базисные столбцы 1\nx1 = 2\n"
             "\nранг A = 1, ранг (A|B) = 1\nсистема совместна и определённая\n"
             "базисные неизвестные: x1; свободные: нет\nчастное решение: X0 = (2)\n"
             "ФСР: нет\nобщее решение: X = X0\nпроверка: A*X0 = B — верно\n"},
        Case{"solveInconsistent",
             {"--solve"},
             "1;1;1\n1;1;2\n",
             "\nранг 2; базисные столбцы 1, 3\nсистема несовместна\n"
             "\nранг A = 1, ранг (A|B) = 2\nсистема несовместна: ранг A < ранг (A|B)\n"},
        Case{"solveGeneral",
             {"--solve"},
             "2;0;3;4\n0;1;-1;0\n",
             "\nранг 2; базисные столбцы 1, 2\nx1 = 2 - 3/2*x3\nx2 = x3\n"
             "x3 — свободная переменная\n"
             "\nранг A = 2, ранг (A|B) = 2\n"
             "система совместна и неопределённая, свободных неизвестных: 1\n"
             "базисные неизвестные: x1, x2; свободные: x3\nчастное решение: X0 = (2; 0; 0)\n"
             "ФСР:\nФ1 = (-3/2; 1; 1)\nобщее решение: X = X0 + c1*Ф1\n"
             "проверка: A*X0 = B, A*Ф1 = 0 — верно\n"},
        Case{"solveZeroRightSideAndZeroColumn",
             {"--solve"},
             "1;0;1;0\n2;0;2;0\n",
             "\nранг 1; базисные столбцы 1\nx1 = -x3\nx2 — свободная переменная\n"
             "x3 — свободная переменная\n"
             "\nранг A = 1, ранг (A|B) = 1\n"
             "система совместна и неопределённая, свободных неизвестных: 2\n"
             "базисные неизвестные: x1; свободные: x2, x3\nчастное решение: X0 = (0; 0; 0)\n"
             "ФСР:\nФ1 = (0; 1; 0)\nФ2 = (-1; 0; 1)\nобщее решение: X = X0 + c1*Ф1 + c2*Ф2\n"
             "проверка: A*X0 = B, A*Ф1 = 0, A*Ф2 = 0 — верно\n"},
        Case{"solveWithExplain",
             {"--explain", "--solve"},
             "1;2\n3;4\n",
             "\nранг 2; базисные столбцы 1, 2\nсистема несовместна\n"
             "\nранг A = 1, ранг (A|B) = 2\nсистема несовместна: ранг A < ранг (A|B)\n"},
        // The whole matrix is A: x1 + 2 x2 = 0 twice over, so one free unknown.
        Case{"homogeneousFree",
             {"--solve", "--homogeneous"},
             "1;2\n2;4\n",
             "\nранг 1; базисные столбцы 1\nx1 = -2*x2\nx2 — свободная переменная\n"
             "\nранг A = 1, ранг (A|B) = 1\n"
             "система совместна и неопределённая, свободных неизвестных: 1\n"
             "базисные неизвестные: x1; свободные: x2\nФСР:\nФ1 = (-2; 1)\n"
             "общее решение: X = c1*Ф1\nпроверка: A*Ф1 = 0 — верно\n"},
        Case{"homogeneousOnlyZero",
             {"--solve", "--homogeneous"},
             "1;2\n3;4\n",
             "\nранг 2; базисные столбцы 1, 2\nx1 = 0\nx2 = 0\n"
             "\nранг A = 2, ранг (A|B) = 2\nсистема совместна и определённая\n"
             "базисные неизвестные: x1, x2; свободные: нет\nтолько нулевое решение\n"},
        Case{"inverse",
             {"--inverse"},
             "1;2\n3;4\n",
             "\nобратная матрица:\n-2 ,     1      \n3/2 ,   -1/2 \n"
             "\nпроверка: A*A^-1 = E — верно\n"},
        Case{"inverseWithExplain",
             {"--explain", "--inverse"},
             "0;1\n1;0\n",
             "\nобратная матрица:\n0 ,       1      \n1 ,       0      \n"
             "\nпроверка: A*A^-1 = E — верно\n"},
        Case{"inverseSingular", {"--inverse"}, "1;2\n2;4\n", "\nматрица вырождена\n"},
        Case{"inverseZero", {"--inverse"}, "0\n", "\nматрица вырождена\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inverse, NonSquareIsRefused) {
    // More columns than rows, more rows than columns, and rows of unequal length, where three rows
    // are at most two cells wide.
    for (const char* input : {"1;2;3\n4;5;6\n", "1\n2\n", "1;2\n3\n4\n"}) {
        const CliRun run = cli({"--inverse"}, input);
        EXPECT_EQ(run.status, 1) << input;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "матрица не квадратная\n");
    }
}

// The expected message comes from a run without the option, so its wording is not fixed here; only
// the status and the empty output are.
TEST(Inverse, ARefusedEntryIsRefusedAsWithoutTheOption) {
    const CliRun run = cli({"--inverse"}, "1;x\n3;4\n");
    const CliRun plain = cli({}, "1;x\n3;4\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, plain.err);
}

// A usage error exits with 2, unlike a matrix that is refused, which exits with 1.
TEST(Inverse, SolveAndInverseTogetherAreAUsageError) {
    const CliRun run = cli({"--solve", "--inverse"}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--solve"), std::string::npos);
}

TEST(Solve, HomogeneousOnlyWithSolve) {
    for (const auto& args : {std::vector<std::string>{"--homogeneous"},
                             std::vector<std::string>{"--homogeneous", "--inverse"}}) {
        const CliRun run = cli(args, "1;2\n3;4\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--homogeneous"), std::string::npos) << run.err;
        // The message must name the option that is missing or in the way: --homogeneous alone
        // lacks --solve, while beside --inverse it is --inverse that conflicts.
        if (args.size() == 2)
            EXPECT_NE(run.err.find("--inverse"), std::string::npos) << run.err;
        else
            EXPECT_NE(run.err.find("--solve"), std::string::npos) << run.err;
    }
}

TEST(Solve, WithOutputTheFileHoldsTheSolutionToo) {
    // The report needs a folder of its own: the one inside cli() is gone by the time that call
    // returns.
    const TempDir dir;
    const std::string file = dir.at("report.txt");
    const CliRun run = cli({"--solve", "--output", file}, "1;0;1;0\n2;0;2;0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const CliRun plain = cli({"--solve"}, "1;0;1;0\n2;0;2;0\n");
    // The terminal's lines, each ended by CR LF, in CP1251 (the solution's "—" too).
    std::string crlf;
    std::istringstream lines(plain.out);
    for (std::string line; std::getline(lines, line);)
        crlf += line + "\r\n";
    const auto expected = korvalen::utf8ToCp1251(crlf);
    // Must stop the test on failure, since the result is dereferenced below.
    ASSERT_TRUE(expected);
    EXPECT_EQ(readFile(file), *expected);
    // 0x97 is the em dash in CP1251. Looking for it in the expected text shows that the comparison
    // above did cover a converted dash.
    EXPECT_NE(expected->find("x2 \x97 "), std::string::npos);
}

// The inverse's rows back as exact values: cells separated by ",", blanks around.
std::vector<std::vector<mpq_class>> inverseOf(const std::string& out, std::size_t n) {
    const std::string heading = "\nобратная матрица:\n";
    const std::size_t at = out.rfind(heading);
    // Without the heading the result stays empty, which the caller's size check catches because
    // its n is at least 1.
    std::vector<std::vector<mpq_class>> m;
    if (at == std::string::npos)
        return m;
    std::istringstream rows(out.substr(at + heading.size()));
    std::string line;
    // The rows end at the empty line before the check.
    while (std::getline(rows, line) && !line.empty()) {
        m.emplace_back();
        std::string cell;
        // The added comma closes the last cell, which has none of its own: "3/2 ,   -1/2 " gives
        // "3/2" and then "-1/2".
        for (char ch : line + ",") {
            if (ch == ',') {
                m.back().push_back(korvalen::testing::displayValue(cell));
                cell.clear();
            } else if (ch != ' ') {
                cell += ch;
            }
        }
    }
    // An ASSERT cannot be used here, as it returns without a value; the caller asserts the size
    // again before it indexes.
    EXPECT_EQ(m.size(), n);
    return m;
}

TEST(Inverse, RandomMatricesTimesTheirInverseAreTheIdentity) {
    // The fixed seed and plain remainders, instead of a library distribution, give the same
    // matrices on every platform, so a failure can be repeated.
    std::mt19937 rng(42);
    int singular = 0;
    for (int i = 0; i < 25; ++i) {
        // The sizes go round 1, 2, 3, 4, so the 25 matrices include seven of size 1 and six of
        // each other size.
        const std::size_t n = 1 + static_cast<std::size_t>(i % 4);
        std::vector<std::vector<mpq_class>> a(n, std::vector<mpq_class>(n));
        std::string input;
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t c = 0; c < n; ++c) {
                // Numerators run from -5 to 5 and denominators from 1 to 3. The cast comes before
                // the subtraction because rng() is unsigned: a remainder of 2 must give -3 and not
                // wrap round.
                const int num = static_cast<int>(rng() % 11) - 5,
                          den = 1 + static_cast<int>(rng() % 3);
                a[r][c] = mpq_class(num, den);
                // The constructor does not reduce the fraction, and GMP's arithmetic and
                // comparisons expect reduced ones. The input text keeps the unreduced form, so the
                // program is also given entries such as 2/2 or -3/1.
                a[r][c].canonicalize();
                input += (c ? ";" : "") + std::to_string(num) + "/" + std::to_string(den);
            }
            input += "\n";
        }
        const CliRun run = cli({"--inverse"}, input);
        ASSERT_EQ(run.status, 0) << run.err;
        // A singular matrix is an answer and not an error, so the status was 0 here as well. It
        // has no inverse to multiply, as with a single entry of 0, and is only counted.
        if (run.out.size() >= 30 && run.out.ends_with("\nматрица вырождена\n")) {
            ++singular;
            continue;
        }
        // The two line ends are that of the last row and the empty line at which inverseOf stops
        // reading.
        EXPECT_TRUE(run.out.ends_with("\n\nпроверка: A*A^-1 = E — верно\n")) << input;
        const auto inv = inverseOf(run.out, n);
        ASSERT_EQ(inv.size(), n) << input;
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c) {
                // This is the inverse times A, the other order from the program's own check line;
                // for square matrices either product being the identity implies the other. The
                // sums are exact rationals, so no tolerance is needed.
                mpq_class sum = 0;
                for (std::size_t k = 0; k < n; ++k)
                    sum += inv[r][k] * a[k][c];
                ASSERT_EQ(sum, r == c ? 1 : 0) << input;
            }
    }
    // At least one matrix must have had an inverse, or the loop would have passed without checking
    // a single product.
    EXPECT_LT(singular, 25);
}

} // namespace

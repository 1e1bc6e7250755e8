// korvalen-cli --method, --pivot, --det and --cramer from the outside: the chains and
// answers of a few matrices checked by hand, the refusals and their exit codes, and
// classic with the first pivot byte for byte the report without the options.
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace korvalen::harness;

// The matrix goes in as a file, named last on the command line. `{dir}` in an argument
// names the run's folder.
CliRun cli(std::vector<std::string> args, const std::string& input, const TempDir& dir = {}) {
    for (std::string& a : args)
        if (const auto at = a.find("{dir}"); at != std::string::npos)
            a.replace(at, 5, dir.path);
    args.push_back(dir.file("in.txt", input));
    return runCli(args);
}

std::string expected(const std::string& name) {
    return readFile(std::string(KORVALEN_CLI_EXPECTED) + "/methods/" + name + ".txt");
}

// A 3 x 4 system with x = (2, 3, -1); a singular 3 x 3; one whose first pivot needs an
// exchange (det -9); one with a zero column; a consistent singular system with a free
// unknown; a singular square system, where Cramer's rule does not apply.
const std::string systemOf3 = "2;1;-1;8\n-3;-1;2;-11\n-2;1;2;-3\n";
const std::string singular = "1;2;3\n4;5;6\n7;8;9\n";
const std::string exchange = "0;2;1\n3;6;9\n1;1;4\n";
const std::string zeroColumn = "2;0;4\n1;0;3\n-1;0;1\n";
const std::string freeUnknown = "1;2;3;6\n4;5;6;15\n7;8;9;24\n";
const std::string singularSystem = "1;2;3;1\n4;5;6;2\n7;8;9;3\n";

struct Row {
    const char* name; // also the expected file's
    std::vector<std::string> args;
    std::string input;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class HandChecked : public ::testing::TestWithParam<Row> {};

TEST_P(HandChecked, WritesTheExpectedChain) {
    const CliRun run = cli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, HandChecked,
    ::testing::Values(
        Row{"gauss_first_system_solve", {"--method", "gauss", "--explain", "--solve"}, systemOf3},
        Row{"gauss_integer_system_solve",
            {"--method=gauss", "--pivot=integer", "--explain", "--solve"},
            systemOf3},
        Row{"gauss_unit_free_solve",
            {"--method", "gauss", "--pivot", "unit", "--explain", "--solve"},
            freeUnknown},
        Row{"gauss_inconsistent_solve",
            {"--method", "gauss", "--solve", "--explain"},
            "1;1;1\n2;2;3\n"},
        Row{"gauss_first_zero_column", {"--method", "gauss", "--explain"}, zeroColumn},
        Row{"jordan_first_exchange", {"--method", "jordan", "--explain"}, exchange},
        Row{"jordan_unit_zero_column",
            {"--method", "jordan", "--pivot", "unit", "--explain"},
            zeroColumn},
        Row{"classic_unit_exchange", {"--pivot", "unit", "--explain"}, exchange},
        Row{"classic_integer_singular", {"--pivot", "integer", "--explain"}, singular},
        Row{"det_first_exchange", {"--det"}, exchange},
        Row{"det_unit_exchange", {"--det", "--pivot", "unit"}, exchange},
        Row{"det_integer_exchange", {"--det", "--pivot", "integer"}, exchange},
        Row{"det_jordan_exchange", {"--det", "--method", "jordan"}, exchange},
        Row{"det_zero_column", {"--det"}, zeroColumn},
        Row{"det_integer_singular", {"--det", "--pivot", "integer"}, singular},
        Row{"cramer_system", {"--cramer"}, systemOf3},
        Row{"cramer_singular", {"--cramer"}, singularSystem}),
    [](const auto& info) { return std::string(info.param.name); });

// --explain changes nothing for --det (its operations are always written) or --cramer
// (values only).
TEST(MethodsCli, ExplainAddsNothingToDetOrCramer) {
    EXPECT_EQ(cli({"--det", "--explain"}, exchange).out, expected("det_first_exchange"));
    EXPECT_EQ(cli({"--cramer", "--explain"}, systemOf3).out, expected("cramer_system"));
}

struct Refused {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err; // the whole of standard error
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Refused& row, std::ostream* out) {
    *out << row.name;
}

class Refusals : public ::testing::TestWithParam<Refused> {};

TEST_P(Refusals, ExitWithTheirMessageAndWriteNothing) {
    const CliRun run = cli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, Refusals,
    ::testing::Values(
        Refused{"det_not_square", {"--det"}, systemOf3, 1, "матрица не квадратная\n"},
        Refused{"cramer_square", {"--cramer"}, singular, 1, "нужна матрица n × (n+1)\n"},
        Refused{"cramer_too_wide", {"--cramer"}, "1;2;3\n", 1, "нужна матрица n × (n+1)\n"},
        Refused{"det_refused_cell", {"--det"}, "1;2\n3;x\n", 1, "Неверный ввод\ncell 2,2: \"x\"\n"},
        Refused{"cramer_refused_cell",
                {"--cramer"},
                "1;2;abc\n3;4;5\n",
                1,
                "Неверный ввод\ncell 1,3: \"abc\"\n"},
        Refused{"det_and_solve",
                {"--det", "--solve"},
                singular,
                2,
                "korvalen-cli: --solve and --det are different modes; give one (see --help)\n"},
        Refused{"cramer_and_inverse",
                {"--inverse", "--cramer"},
                singular,
                2,
                "korvalen-cli: --inverse and --cramer are different modes; give one (see "
                "--help)\n"},
        Refused{"det_and_cramer",
                {"--cramer", "--det"},
                singular,
                2,
                "korvalen-cli: --det and --cramer are different modes; give one (see --help)\n"},
        Refused{"inverse_gauss",
                {"--inverse", "--method", "gauss"},
                singular,
                2,
                "korvalen-cli: --inverse needs the reduced form, which --method gauss does "
                "not reach\n"},
        Refused{"unknown_method",
                {"--method", "lu"},
                singular,
                2,
                "korvalen-cli: --method takes classic, gauss or jordan, not 'lu'\n"},
        Refused{"unknown_pivot",
                {"--pivot=largest"},
                singular,
                2,
                "korvalen-cli: --pivot takes first, unit or integer, not 'largest'\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MethodsCli, MethodWithoutItsValueIsUsage) {
    const CliRun run = cli({"--explain", "--method"}, singular);
    // The input file's name is taken as the method's name.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--method takes classic, gauss or jordan"), std::string::npos);
}

// Random small systems: classic with the first pivot, named, is the default report.
TEST(MethodsCli, ClassicFirstIsTodaysReport) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> value(-6, 6), dim(1, 4);
    for (int i = 0; i < 20; ++i) {
        std::string input;
        const int rows = dim(rng), cols = dim(rng) + 1;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c)
                input += (c ? ";" : "") + std::to_string(value(rng)) + (value(rng) > 3 ? "/2" : "");
            input += "\n";
        }
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{"--explain"}, std::vector<std::string>{"--solve"}}) {
            auto named = extra;
            named.insert(named.end(), {"--method", "classic", "--pivot", "first"});
            const CliRun plain = cli(extra, input), chosen = cli(named, input);
            EXPECT_EQ(chosen.status, 0);
            EXPECT_EQ(chosen.out, plain.out) << input;
        }
    }
}

// --output writes what the terminal shows, in CP1251 with CR LF.
TEST(MethodsCli, DeterminantToAFileAsTheWindowSaves) {
    const TempDir dir;
    const CliRun run =
        cli({"--det", "--pivot", "unit", "--output", "{dir}/report.txt"}, exchange, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::string crlf;
    for (char ch : expected("det_unit_exchange")) {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(readFile(dir.at("report.txt")), crlf);
}

TEST(MethodsCli, CramerToAFileInCp1251) {
    const TempDir dir;
    ASSERT_EQ(cli({"--cramer", "--output", "{dir}/report.txt"}, singularSystem, dir).status, 0);
    const std::string saved = readFile(dir.at("report.txt"));
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    EXPECT_EQ(saved.find("\xD0"), std::string::npos) << "UTF-8 in a CP1251 file";
    EXPECT_NE(saved.find("\xEF\xF0\xE0\xE2\xE8\xEB\xEE"), std::string::npos) << "правило";
}

TEST(MethodsCli, LatexOfTheDeterminantAndOfCramer) {
    const CliRun det = cli({"--det", "--latex", "--explain"}, exchange);
    ASSERT_EQ(det.status, 0) << det.err;
    EXPECT_EQ(det.out.rfind("% Korvalen ", 0), 0u);
    EXPECT_NE(det.out.find("R_1 \\leftrightarrow R_2"), std::string::npos);
    const std::string last = "\n\\[\\det A = -9\\]\n";
    ASSERT_GT(det.out.size(), last.size());
    EXPECT_EQ(det.out.substr(det.out.size() - last.size()), last);
    const CliRun cramer = cli({"--cramer", "--latex"}, systemOf3);
    ASSERT_EQ(cramer.status, 0) << cramer.err;
    EXPECT_NE(cramer.out.find("\\Delta = -1,\\quad \\Delta_{1} = -2"), std::string::npos);
    EXPECT_NE(cramer.out.find("x_{3} = \\frac{\\Delta_{3}}{\\Delta} = -1"), std::string::npos);
}

// The budget holds under every method and for the determinant: the blocks so far, then
// exit 2 and no value.
TEST(MethodsCli, OutOfMemoryIsExitTwoUnderEveryMethod) {
    std::string input;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            input += std::to_string((r * 37 + c * 11 + r * c) % 19 - 9) + (c < 39 ? ";" : "\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--method", "gauss"},
                                                 {"--method", "jordan"},
                                                 {"--pivot", "unit"},
                                                 {"--pivot", "integer"},
                                                 {"--det"}}) {
        auto limited = args;
        limited.insert(limited.end(), {"--memory-limit", "35000"});
        const CliRun run = cli(limited, input);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err, "korvalen-cli: out of memory; the report is incomplete\n");
        const CliRun whole = cli(args, input);
        EXPECT_EQ(whole.status, 0);
        EXPECT_LT(run.out.size(), whole.out.size());
        EXPECT_EQ(whole.out.rfind(run.out, 0), 0u) << "the blocks written are the report's first";
        if (args[0] == "--det") {
            // No value of the determinant after a run cut short.
            const std::string value =
                whole.out.substr(whole.out.rfind('\n', whole.out.size() - 2) + 1);
            ASSERT_EQ(value.rfind("det A = ", 0), 0u);
            EXPECT_EQ(run.out.find(value), std::string::npos) << value;
        }
    }
}

} // namespace

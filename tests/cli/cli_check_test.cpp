// korvalen-cli --check from the outside: a chain file in; the verdict lines, standard
// error and the exit status out, compared with hand-checked files.

#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace korvalen::harness;

std::string expectedPath(const std::string& name) {
    return std::string(KORVALEN_CLI_EXPECTED) + "/" + name;
}

// Standard input from `input`, a file.
CliRun runCliOn(const std::vector<std::string>& args, const std::string& input) {
    Streams streams;
    streams.stdinPath = input;
    return runCli(args, streams);
}

struct CheckCase {
    const char* name;
    std::string input; // a file in the expected folder
    std::vector<std::string> options;
    int status;
    std::string out; // a file in the expected folder, or "" for no output
    std::string err;
};

// The row's name, not its bytes, in test listings.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckRun : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckRun, PrintsTheVerdictsAndExits) {
    const CheckCase& c = GetParam();
    std::vector<std::string> args = c.options;
    args.push_back("--check");
    args.push_back(expectedPath(c.input));
    const CliRun o = runCli(args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out.empty() ? "" : readFile(expectedPath(c.out)));
    EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, CheckRun,
    ::testing::Values(
        CheckCase{"notebookRight", "check_right.in", {}, 0, "check_right.out", ""},
        CheckCase{"notebookWrongStep", "check_wrong.in", {}, 1, "check_wrong.out", ""},
        CheckCase{"savedReportOfARun", "check_report.in", {}, 0, "check_report.out", ""},
        CheckCase{"ownLatexWithOperations", "check_latex.in", {}, 0, "check_latex.out", ""},
        CheckCase{"refusedCell",
                  "check_refused.in",
                  {},
                  2,
                  "",
                  "Неверный ввод\nmatrix 2, cell 2,2: \"1/0\" (line 5)\n"},
        CheckCase{"refusedLatexCell",
                  "check_refused_latex.in",
                  {},
                  2,
                  "",
                  "Неверный ввод\nmatrix 2, cell 1,2: \"x\" (line 8)\n"},
        CheckCase{"decimalSeparatorPassedIn",
                  "check_refused.in",
                  {"--decimal-separator", "."},
                  2,
                  "",
                  "Неверный ввод\nmatrix 2, cell 2,2: \"1/0\" (line 5)\n"},
        CheckCase{"notWithSolve",
                  "check_right.in",
                  {"--solve"},
                  2,
                  "",
                  "korvalen-cli: --solve and --check are different modes; give one (see --help)\n"},
        CheckCase{"notWithOutput",
                  "check_right.in",
                  {"--output", "/tmp/never-written"},
                  2,
                  "",
                  "korvalen-cli: --check and --output cannot be combined: --check prints "
                  "verdict lines (see --help)\n"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckInput, OneMatrixIsNoChain) {
    const TempDir dir;
    const CliRun o = runCliOn({"--check"}, dir.file("one.txt", "1 2\n3 4\n"));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "korvalen-cli: standard input holds one matrix: a check needs two or more\n");
}

TEST(CheckInput, BinaryIsNoText) {
    const TempDir dir;
    const std::string name = dir.file("nul.txt", std::string("1\0", 2));
    const CliRun o = runCli({"--check", name});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "korvalen-cli: '" + name + "' is not a text file: it holds NUL bytes\n");
}

} // namespace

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

// A chain of `steps` 2 x 2 steps, each row operation undoing the one before, that ends in
// the reduced form; a title line before every matrix makes the text long (a notebook's
// copy has them), the matrices short. The verdicts it must give, in `verdicts`.
std::string longChain(int steps, std::string& verdicts) {
    const std::string title =
        "Шаг: вычитаем из второй строки первую, умноженную на три" + std::string(900, '.') + "\n";
    std::string text = title + "1 2\n3 4\n";
    verdicts.clear();
    int step = 0;
    auto add = [&](const std::string& op, const std::string& rows) {
        text += "\n" + title + "> " + op + "\n" + rows;
        verdicts += "шаг " + std::to_string(++step) + ": верно (" + op + ")\n";
    };
    for (int i = 0; i < steps; ++i) {
        if (i % 2 == 0)
            add("R2 - 3R1", "1 2\n0 -2\n");
        else
            add("R2 + 3R1", "1 2\n3 4\n");
    }
    if (steps % 2 == 0)
        add("R2 - 3R1", "1 2\n0 -2\n");
    add("R2 * (-1/2)", "1 2\n0 1\n");
    add("R1 - 2R2", "1 0\n0 1\n");
    verdicts += "итог: главный ступенчатый вид; ответ верен\n";
    return text;
}

// The cap bounds one matrix's text, not the chain: megabytes of chain check in full,
// from a file and from a pipe, within a cap of 64 KiB.
TEST(CheckInput, ChainLongerThanTheCapChecksInFull) {
    std::string verdicts;
    const std::string text = longChain(3000, verdicts);
    ASSERT_GT(text.size(), std::size_t(40) * 65536);
    const TempDir dir;
    const std::string path = dir.file("chain.txt", text);
    const CliRun fromFile = runCli({"--max-input", "65536", "--check", path});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.err, "");
    EXPECT_EQ(fromFile.out, verdicts);
    const CliRun fromPipe = runCli({"--max-input", "65536", "--check"}, text);
    EXPECT_EQ(fromPipe.status, 0);
    EXPECT_EQ(fromPipe.err, "");
    EXPECT_EQ(fromPipe.out, verdicts);
}

struct CapCase {
    const char* name;
    std::string text;
    std::string maxInput;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckCap : public ::testing::TestWithParam<CapCase> {};

// From a file and from a pipe alike.
TEST_P(CheckCap, BoundsOneMatrix) {
    const CapCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.file("chain.txt", c.text);
    const CliRun fromFile = runCli({"--max-input", c.maxInput, "--check", path});
    const CliRun fromPipe = runCli({"--max-input", c.maxInput, "--check"}, c.text);
    for (const CliRun& o : {fromFile, fromPipe}) {
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

// The second matrix's text: its operation line (11 bytes) and its rows (4 and 5).
const std::string oneStep = "1 2\n3 4\n\n> R2 - 3R1\n1 2\n0 -2\n";
const std::string oneVerdict = "шаг 1: верно (R2 - 3R1)\nитог: ступенчатый вид, ранг 2\n";
// A matrix of 2000 short rows (16000 bytes) after a right step.
const std::string tallThird = [] {
    std::string text = "1 2\n3 4\n\n1 2\n0 -2\n\n";
    for (int r = 0; r < 2000; ++r)
        text += "1 2 3\n";
    return text;
}();
// The same in LaTeX, its rows on lines of their own.
const std::string tallLatex = [] {
    std::string text = "\\begin{pmatrix}1 & 2\\\\ 3 & 4\\end{pmatrix}\n\\sim\n"
                       "\\begin{pmatrix}1 & 2\\\\ 0 & -2\\end{pmatrix}\n\\sim\n"
                       "\\begin{pmatrix}\n";
    for (int r = 0; r < 2000; ++r)
        text += "1 & 2 & 3 \\\\\n";
    return text + "\\end{pmatrix}\n";
}();
const std::string tooLarge4096 = "korvalen-cli: input is too large (over 4096 bytes)\n";
// The step the checker recovers: R2 - 3R1 turns the first matrix into the second.
const std::string firstStepRight = "шаг 1: верно (R2 - 3R1)\n";

INSTANTIATE_TEST_SUITE_P(
    Caps, CheckCap,
    ::testing::Values(
        CapCase{"matrixAtTheCap", oneStep, "20", 1, oneVerdict, ""},
        CapCase{"matrixOneByteOver", oneStep, "19", 2, "",
                "korvalen-cli: input is too large (over 19 bytes)\n"},
        CapCase{"tallMatrixAfterARightStep", tallThird, "4096", 2, firstStepRight, tooLarge4096},
        CapCase{"tallLatexMatrix", tallLatex, "4096", 2, firstStepRight, tooLarge4096},
        CapCase{"lineOverTheCap", "1 2\n3 4\n\n" + std::string(5000, '1') + "\n", "4096", 2, "",
                tooLarge4096}),
    [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

// An endless input ends at its first line past the cap, not with all of memory or disk.
TEST(CheckInput, EndlessInputIsRefused) {
    const CliRun o = runCli({"--max-input", "4096", "--check", "/dev/zero"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, tooLarge4096);
}

} // namespace

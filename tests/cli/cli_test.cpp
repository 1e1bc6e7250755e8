// korvalen-cli from the outside: arguments and standard input in; standard output,
// standard error and the exit status out, compared byte for byte.

#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace korvalen::harness;

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

std::string expected(const std::string& name) {
    return readFile(std::string(KORVALEN_CLI_EXPECTED) + "/" + name);
}

const std::string comma = "--decimal-separator=,";

// Input variants that must all give the report of the 2 x 2 matrix 1 2 / 3 4.
struct SameReport {
    const char* name;
    std::vector<std::string> args;
    std::string input;
};

void PrintTo(const SameReport& c, std::ostream* os) {
    *os << c.name;
}

class TwoByTwo : public ::testing::TestWithParam<SameReport> {};

TEST_P(TwoByTwo, GivesTheReportOfTheWholeRun) {
    const CliRun run = runCli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected("two_by_two.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TwoByTwo,
    ::testing::Values(
        SameReport{"semicolons", {}, "1;2\n3;4\n"}, SameReport{"tabs", {}, "1\t2\n3\t4\n"},
        SameReport{"mixedSeparators", {}, "1\t2\n3;4\n"}, SameReport{"crLf", {}, "1;2\r\n3;4\r\n"},
        SameReport{"noFinalLineEnd", {}, "1;2\n3;4"},
        SameReport{"blankTrailingLines", {}, "1;2\n3;4\n\n\n"},
        SameReport{"blankTrailingCrLfLines", {}, "1;2\r\n3;4\r\n\r\n"},
        SameReport{"stdinAsDash", {"-"}, "1;2\n3;4\n"},
        SameReport{"separatorOptionThenDash", {"--decimal-separator", ",", "-"}, "1;2\n3;4\n"},
        // The same values in other spellings: the first block shows values.
        SameReport{"otherSpellings", {comma}, "2/2;+2\n3,0;8/2\n"},
        // Zeros right of and below the values lie outside the extent.
        SameReport{"zeroBorder", {}, "1;2;0\n3;4;\n;;0\n"},
        // Windows editors start a UTF-8 file with a byte-order mark.
        SameReport{"utf8ByteOrderMark",
                   {},
                   "\xEF\xBB\xBF"
                   "1;2\r\n3;4\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --pane-budget: the report as the window's pane shows it with that budget.
TEST(Cli, PaneBudgetShowsTheFirstAndLastBlocksAndALineForTheRest) {
    const std::string grid = "2;1;-1;3;1/2\n-3;-1;2;1;4\n-2;1;2;7;-5\n1;1;1;1;9\n4;-2;3;0;6\n";
    const CliRun whole = runCli({}, grid);
    ASSERT_EQ(whole.status, 0) << whole.err;
    // Within the budget: the whole report.
    EXPECT_EQ(runCli({"--pane-budget", "1000000"}, grid).out, whole.out);
    const CliRun pane = runCli({"--pane-budget=400"}, grid);
    ASSERT_EQ(pane.status, 0) << pane.err;
    // The header and the first block, the line, the last block.
    const std::string separator = "\n---------\n\n";
    const std::size_t firstEnd = whole.out.find(separator) + separator.size();
    const std::size_t lastStart =
        whole.out.rfind(separator, whole.out.size() - separator.size() - 1) + separator.size();
    const std::size_t blocks = [&] {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = whole.out.find(separator, at)) != std::string::npos; ++at)
            ++n;
        return n;
    }();
    EXPECT_EQ(pane.out, whole.out.substr(0, firstEnd) + "… не показаны блоки 2–" +
                            std::to_string(blocks - 1) + " из " + std::to_string(blocks) +
                            " (0,0 МБ); «Сохранить» записывает отчёт целиком\n" +
                            whole.out.substr(lastStart));
    // The plain report only.
    for (const char* other : {"--solve", "--latex", "--det"}) {
        const CliRun refused = runCli({"--pane-budget=400", other}, grid);
        EXPECT_EQ(refused.status, 2) << other;
        EXPECT_NE(refused.err.find("--pane-budget and "), std::string::npos) << refused.err;
    }
    EXPECT_EQ(runCli({"--pane-budget=0"}, grid).status, 2);
}

TEST(Cli, BundledExampleGivesTheHandDerivedReport) {
    const CliRun run = runCli({comma, std::string(KORVALEN_EXAMPLES) + "/example.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected("example.txt"));
}

TEST(Cli, ShortRowsArePaddedWithEmptyCells) {
    const CliRun padded = runCli({}, "1;2\n3\n");
    EXPECT_EQ(padded.status, 0) << padded.err;
    EXPECT_EQ(padded.out, expected("padded.txt"));
    EXPECT_EQ(runCli({}, "1;2\n3;\n").out, padded.out);
}

TEST(Cli, DecimalSeparatorOption) {
    // 3.8 is 19/5; normalised it is 1. A four-character text gets no alignment blanks.
    const std::string report =
        "******************************************************************\n"
        "19/5 \n\n---------\n\n"
        "1      \n\n---------\n\n";
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {{"--decimal-separator", "."}, "3.8\n"},
        {{"--decimal-separator=."}, "3.8\n"},
        {{"--decimal-separator", ","}, "3,8\n"},
        {{}, "3.8\n"}, // the C locale's separator
        {{"--decimal-separator", "'"}, "3'8\n"},
        {{"--decimal-separator", "\xD9\xAB"},
         "3\xD9\xAB"
         "8\n"}, // U+066B, two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, report);
    }
}

TEST(Cli, RefusedEntriesExitOneWithTheMessageAndNoReport) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;
        std::string cell; // the second line: the first refused cell, column by column
    };
    const std::string bad = "Неверный ввод\n";
    const std::string range = "Слишком большое/маленькое число в матрице\n";
    const Case cases[] = {
        {{}, "1;x\n3;4\n", bad, "cell 1,2: \"x\""},
        {{}, "1;2/\n", bad, "cell 1,2: \"2/\""},
        {{}, "1; \n", bad, "cell 1,2: \" \""}, // a cell of blanks is not empty
        {{comma}, "3.8\n", bad, "cell 1,1: \"3.8\""},
        {{}, "46341\n", range, "cell 1,1: \"46341\""},
        {{}, "1;2\n3;46341\n", range, "cell 2,2: \"46341\""},
        {{}, "1/50000\n", range, "cell 1,1: \"1/50000\""},
        // Parsed column by column: the out-of-range cell in column 0 comes first.
        {{}, "1;x\n46341;2\n", range, "cell 2,1: \"46341\""},
        {{}, "x;1\n1;46341\n", bad, "cell 1,1: \"x\""},
        {{comma}, "1;1\n1;1\n1;1,2,3\n", bad, "cell 3,2: \"1,2,3\""},
        // Column 1 is read before column 2 whatever the rows.
        {{}, "1;2;y\n3;x;4\n", bad, "cell 2,2: \"x\""},
        // The text as typed, kept on one line: quotes, backslashes, control bytes escaped.
        {{}, "1\"2\n", bad, "cell 1,1: \"1\\\"2\""},
        {{}, "a\\b\n", bad, "cell 1,1: \"a\\\\b\""},
        {{}, "1\r2\n", bad, "cell 1,1: \"1\\x0D2\""},
        {{}, "\xD0\xB4\xD0\xB2\xD0\xB0\n", bad, "cell 1,1: \"\xD0\xB4\xD0\xB2\xD0\xB0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message + c.cell + "\n");
    }
}

TEST(Cli, BadUsageAndUnreadableInputExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string messagePart;
    };
    const Case cases[] = {
        {{"/nonexistent/korvalen/matrix.txt"}, "", "cannot read"},
        {{"/"}, "", "cannot read"}, // a directory
        {{"--frobnicate"}, "1\n", "unknown option '--frobnicate'"},
        {{"-x"}, "1\n", "unknown option '-x'"},
        {{"--decimal-separator"}, "1\n", "--decimal-separator needs a character"},
        {{"--decimal-separator="}, "1\n", "--decimal-separator needs a character"},
        {{"a.txt", "b.txt"}, "", "only one input file"},
        {{}, "", "holds no matrix"},
        {{}, "\n\n", "holds no matrix"},
        {{"-"}, "\r\n", "holds no matrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(no arguments)" : c.args.front());
        const CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("korvalen-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
    }
}

TEST(Cli, HelpAndVersion) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: korvalen-cli", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--decimal-separator"), std::string::npos);

    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "korvalen-cli 1.0\n");

    // Either wins over a matrix to reduce.
    EXPECT_EQ(runCli({"--help"}, "1;2\n").out, help.out);
}

// The harness's own robustness: a child that exits without reading its input must not
// take the test process with it, and the child must see SIGPIPE as a shell gives it.
TEST(Harness, ChildThatStopsReadingItsInputIsNoFailure) {
    // Far more than a pipe holds, so the harness is still writing when the child exits.
    const std::string input(8 << 20, '1');
    for (const char* option : {"--help", "--version", "--frobnicate"}) {
        SCOPED_TRACE(option);
        const CliRun run = runCli({option}, input);
        EXPECT_EQ(run.signal, 0);
        EXPECT_NE(run.status, -1);
    }
}

TEST(Harness, ProgramIsKilledBySigpipeWhenItsReaderHasGone) {
    // `korvalen-cli big.txt | head -c 0`: the Unix convention, not an error message.
    Streams streams;
    streams.input = "1;2\n3;4\n";
    streams.stdoutReaderGone = true;
    const CliRun run = runCli({}, streams);
    EXPECT_EQ(run.signal, SIGPIPE) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(Cli, DecimalSeparatorMustBeOneCharacterThatMeansNothingElse) {
    struct Case {
        const char* name;
        std::string separator;
        std::string messagePart;
    };
    const Case cases[] = {
        {"twoCharacters", "ab", "exactly one character"},
        {"twoMultibyteCharacters", "\xD9\xAB\xD9\xAB", "exactly one character"},
        {"notUtf8", "\xFF", "exactly one character"},
        {"cutUtf8", "\xD9", "exactly one character"},
        {"digit", "5", "digit"},
        {"zero", "0", "digit"},
        {"blank", " ", "blank"},
        {"tab", "\t", "blank"},
        {"newline", "\n", "blank"},
        {"noBreakSpace", "\xC2\xA0", "blank"},
        {"cellSeparator", ";", "';'"},
        {"plus", "+", "'+'"},
        {"minus", "-", "'-'"},
        {"fractionBar", "/", "'/'"},
        {"exponent", "e", "'e'"},
        {"exponentCapital", "E", "'E'"},
        {"quote", "\"", "'\"'"},
    };
    for (const Case& c : cases) {
        for (const auto& args : {std::vector<std::string>{"--decimal-separator", c.separator},
                                 std::vector<std::string>{"--decimal-separator=" + c.separator}}) {
            SCOPED_TRACE(std::string(c.name) + " " + args.front());
            // The number would change its meaning if the separator were taken.
            const CliRun run = runCli(args, "15\n");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("korvalen-cli: --decimal-separator ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
        }
    }
}

// A report that does not arrive is a failure the user must hear of, with its reason.
TEST(Cli, FailedWriteOfTheOutputExitsTwoWithTheReason) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        bool stdoutClosed;
        std::string reason;
    };
    // A report far larger than any output buffer: its first write already fails.
    std::string big;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 40; ++c)
            big += std::to_string((r * 7 + c * 13) % 19 - 9) + (c + 1 < 40 ? ";" : "\n");
    }
    const std::string full = "No space left on device";
    const std::string closed = "Bad file descriptor";
    const Case cases[] = {
        {"smallReportDiskFull", {}, "1;2\n3;4\n", false, full},
        {"largeReportDiskFull", {}, big, false, full},
        {"helpDiskFull", {"--help"}, "", false, full},
        {"versionDiskFull", {"--version"}, "", false, full},
        {"reportStdoutClosed", {}, "1;2\n3;4\n", true, closed},
        {"helpStdoutClosed", {"--help"}, "", true, closed},
        {"versionStdoutClosed", {"--version"}, "", true, closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streams streams;
        streams.input = c.input;
        if (c.stdoutClosed)
            streams.stdoutClosed = true;
        else
            streams.stdoutPath = "/dev/full";
        const CliRun run = runCli(c.args, streams);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "korvalen-cli: cannot write the report: " + c.reason + "\n");
    }
}

// A file-size limit (ulimit -f) is a failed write like any other, not a crash.
TEST(Cli, FileSizeLimitIsAFailedWrite) {
    const std::string path =
        ::testing::TempDir() + "korvalen-cli-limited-" + std::to_string(getpid()) + ".txt";
    Streams streams;
    streams.input = "1;2\n3;4\n";
    streams.stdoutPath = path;
    streams.shellSetup = "ulimit -f 0";
    std::ofstream(path, std::ios::binary).flush();
    const CliRun run = runCli({}, streams);
    std::remove(path.c_str());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "korvalen-cli: cannot write the report: File too large\n");
}

TEST(Cli, UnreadableStandardInputSaysWhy) {
    struct Case {
        const char* name;
        Streams streams;
        std::string message;
    };
    Streams closed;
    closed.stdinClosed = true;
    Streams directory;
    directory.stdinPath = "/";
    const Case cases[] = {
        {"closed", closed, "korvalen-cli: cannot read standard input: Bad file descriptor\n"},
        {"directory", directory, "korvalen-cli: cannot read standard input: Is a directory\n"},
    };
    for (const Case& c : cases) {
        for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
            SCOPED_TRACE(std::string(c.name) + (args.empty() ? "" : " -"));
            const CliRun run = runCli(args, c.streams);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.message);
        }
    }
}

// Binary and UTF-16 files are no matrix text: they are refused as such, not cell by cell.
TEST(Cli, InputThatIsNoTextFileIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"nulInACell", "1;2\n3\0;4\n"s, "NUL bytes"},
        {"nulAtTheEnd", "1;2\n3;4\n\0"s, "NUL bytes"},
        {"utf16LittleEndian",
         "\xFF\xFE"
         "1\0;\0"
         "2\0\n\0"s,
         "UTF-16 byte-order mark"},
        {"utf16BigEndian",
         "\xFE\xFF\0"
         "1\0;\0"
         "2\0\n"s,
         "UTF-16 byte-order mark"},
        {"utf16WithoutNul", "\xFF\xFE"s, "UTF-16 byte-order mark"},
    };
    // Named after this process: other checkouts may run the same test at the same time.
    const std::string file =
        ::testing::TempDir() + "korvalen-cli-not-text-" + std::to_string(getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun fromStdin = runCli({}, c.bytes);
        EXPECT_EQ(fromStdin.status, 2);
        EXPECT_EQ(fromStdin.out, "");
        EXPECT_EQ(fromStdin.err.rfind("korvalen-cli: standard input is not a text file: ", 0), 0u)
            << fromStdin.err;
        EXPECT_NE(fromStdin.err.find(c.reason), std::string::npos) << fromStdin.err;

        const std::string path = file + "." + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        const CliRun fromFile = runCli({path});
        std::remove(path.c_str());
        EXPECT_EQ(fromFile.status, 2);
        EXPECT_EQ(fromFile.err.rfind("korvalen-cli: '" + path + "' is not a text file: ", 0), 0u)
            << fromFile.err;
    }
    // A byte-order mark and nothing else is a text without a matrix.
    const CliRun bomOnly = runCli({}, "\xEF\xBB\xBF\n");
    EXPECT_EQ(bomOnly.status, 2);
    EXPECT_NE(bomOnly.err.find("holds no matrix"), std::string::npos) << bomOnly.err;
}

} // namespace

namespace {

TEST(Cli, ExplainPrintsTheOperationsBeforeEveryBlockAfterTheFirst) {
    const CliRun run = runCli({"--explain", comma}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string block = "\n---------\n\n";
    EXPECT_EQ(run.out, std::string(66, '*') + "\n" +                          //
                           "1 ,       2      \n3 ,       4      \n" + block + //
                           "> R2 += -3 R1\n" +                                //
                           "1 ,       2      \n0 ,       -2    \n" + block +  //
                           "> R2 *= -1/2\n" +                                 //
                           "1 ,       2      \n0 ,       1      \n" + block + //
                           "> R1 += -2 R2\n" +                                //
                           "1 ,       0      \n0 ,       1      \n" + block);
    // Without the operation lines, the report itself.
    const CliRun plain = runCli({comma}, "1;2\n3;4\n");
    std::string stripped;
    std::size_t start = 0;
    while (start < run.out.size()) {
        const std::size_t end = run.out.find('\n', start);
        const std::string line = run.out.substr(start, end - start + 1);
        if (line.rfind("> ", 0) != 0)
            stripped += line;
        start = end + 1;
    }
    EXPECT_EQ(stripped, plain.out);
}

TEST(Cli, MemoryLimitNeedsAPositiveNumberOfBytes) {
    for (const char* bad : {"", "0", "-5", "12k", "x"}) {
        SCOPED_TRACE(bad);
        const CliRun run = runCli({"--memory-limit", bad}, "1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--memory-limit"), std::string::npos) << run.err;
    }
    const CliRun ok = runCli({"--memory-limit=100000000"}, "2\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
}

TEST(Cli, OutOfMemoryIsExitTwoAfterTheBlocksSoFar) {
    std::string input;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 40; ++c)
            input += std::to_string((r * 37 + c * 11 + r * c) % 19 - 9) + (c < 39 ? ";" : "\n");
    }
    const CliRun run = runCli({"--memory-limit", "35000"}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "korvalen-cli: out of memory; the report is incomplete\n");
    EXPECT_EQ(run.out.rfind(std::string(66, '*') + "\n", 0), 0u);
    const CliRun whole = runCli({}, input);
    EXPECT_EQ(whole.status, 0);
    EXPECT_LT(run.out.size(), whole.out.size());
    EXPECT_EQ(whole.out.rfind(run.out, 0), 0u) << "the blocks written are the report's first";
}

// --solve: the report, today's solution lines and the analysis, worked by hand.
struct SystemCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expectedFile;
};

void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemReport : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemReport, MatchesTheHandCheckedFile) {
    const CliRun run = runCli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected(GetParam().expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Systems, SystemReport,
                         ::testing::Values(SystemCase{"threeByFiveTwoFree",
                                                      {"--explain", "--solve"},
                                                      "1;2;3;4;5\n2;4;6;8;10\n1;0;1;0;1\n",
                                                      "system_3x5_solve.txt"},
                                           SystemCase{"homogeneousThreeByThree",
                                                      {"--explain", "--solve", "--homogeneous"},
                                                      "1;2;3\n4;5;6\n7;8;9\n",
                                                      "homogeneous_3x3_solve.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Gauss method's обратный ход of a homogeneous system: every column is an unknown's,
// B the zero column beyond them (x1 = -2 x2 - x4 - 3 x5, x3 = 2 x4 - 2 x5 by hand).
TEST(Cli, HomogeneousBackSubstitutionSolvesAXEqualsZero) {
    const std::string input = "1;2;-1;3;1\n2;4;0;2;6\n1;2;1;-1;5\n";
    const CliRun gauss = runCli({"--solve", "--homogeneous", "--method", "gauss"}, input);
    ASSERT_EQ(gauss.status, 0) << gauss.err;
    const std::string back = "\nобратный ход:\nx3 = 2*x4 - 2*x5\n"
                             "x1 = -2*x2 + x3 - 3*x4 - x5 = -2*x2 - x4 - 3*x5\n";
    const std::size_t at = gauss.out.find(back);
    ASSERT_NE(at, std::string::npos) << gauss.out;
    // What follows is the classic passes' solution and analysis of the same system.
    const CliRun classic = runCli({"--solve", "--homogeneous"}, input);
    ASSERT_EQ(classic.status, 0) << classic.err;
    const std::string tail = gauss.out.substr(at + back.size());
    ASSERT_GE(classic.out.size(), tail.size());
    EXPECT_EQ(classic.out.substr(classic.out.size() - tail.size()), tail);
    EXPECT_NE(tail.find("Ф3 = (-3; 0; -2; 0; 1)\n"), std::string::npos) << tail;
}

// The LaTeX answers read the reduced form, whichever method made the chain: the Gauss
// method's echelon form gives the classic passes' answers.
TEST(Cli, LatexAnswersOfTheGaussMethodAreTheClassicOnes) {
    const std::string input = "1;2;-1;3;1\n2;4;0;2;6\n1;2;1;-1;5\n";
    const CliRun gauss = runCli({"--latex", "--solve", "--method", "gauss"}, input);
    const CliRun classic = runCli({"--latex", "--solve"}, input);
    ASSERT_EQ(gauss.status, 0) << gauss.err;
    ASSERT_EQ(classic.status, 0) << classic.err;
    const std::string answers = "\n\nранг 2; базисные столбцы 1, 3.\n";
    const std::size_t g = gauss.out.find(answers), c = classic.out.find(answers);
    ASSERT_NE(g, std::string::npos) << gauss.out;
    ASSERT_NE(c, std::string::npos) << classic.out;
    EXPECT_EQ(gauss.out.substr(g), classic.out.substr(c));
    EXPECT_NE(classic.out.find("x_1 &= 3 - 2x_2 - x_4"), std::string::npos) << classic.out;
}

// --latex: the steps as a LaTeX fragment, compared with fragments written by hand.
struct LatexCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expectedFile;
};

void PrintTo(const LatexCase& c, std::ostream* os) {
    *os << c.name;
}

class LatexFragment : public ::testing::TestWithParam<LatexCase> {};

TEST_P(LatexFragment, MatchesTheHandWrittenFile) {
    const CliRun run = runCli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected(GetParam().expectedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LatexFragment,
    ::testing::Values(
        LatexCase{"twoByTwo", {"--latex"}, "1;2\n3;4\n", "two_by_two.tex"},
        LatexCase{"twoByTwoBrackets", {"--latex=bmatrix"}, "1;2\n3;4\n", "two_by_two.tex"},
        LatexCase{"twoByTwoInAGrid", {"--latex"}, "1;2;0\n3;4;\n;;0\n", "two_by_two.tex"},
        LatexCase{
            "twoByTwoExplained", {"--latex", "--explain"}, "1;2\n3;4\n", "two_by_two_explain.tex"},
        LatexCase{
            "explainedFirst", {"--explain", "--latex"}, "1;2\n3;4\n", "two_by_two_explain.tex"},
        LatexCase{"negativeFractions",
                  {"--latex", "--explain"},
                  "-1/2;3/4\n",
                  "negative_fractions_explain.tex"},
        LatexCase{"exchangeAndChain",
                  {"--latex", "--explain"},
                  "0;2;1\n1;1;1\n2;1;-1\n",
                  "exchange_chain_explain.tex"},
        // A|B with the bar, then the solution and the analysis as paragraphs and displays.
        LatexCase{"systemWithItsAnswer",
                  {"--latex=pmatrix", "--explain", "--solve"},
                  "1;1;1;6\n1;-1;2;5\n2;0;3;11\n",
                  "system_3x4_solve_pmatrix.tex"},
        // (A|E) ~ ... ~ (E|A^-1), the inverse and its check.
        LatexCase{"inverseWithItsCheck",
                  {"--latex", "--explain", "--inverse"},
                  "2;1;1\n1;3;2\n1;0;0\n",
                  "inverse_3x3_explain.tex"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fragments with Russian text compile with the preamble their first lines name,
// and no line runs into the margin, a 6 x 7 chain of fractions included.
TEST(CliLatex, AnswersCompileWithTheNamedPreambleAndNoOverfullBox) {
    if (std::system("command -v pdflatex >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdflatex (texlive-latex-base) is not installed";
    if (std::system("kpsewhich t2aenc.def >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the Cyrillic fonts (texlive-lang-cyrillic) are not installed";
    const std::string sixBySeven = "-1;7/5;-2;-4/5;-2/2;9/7;-3/3\n3/2;-5;5/2;-9/3;-4;0/3;8\n"
                                   "-3/7;-3;3/4;4/3;-1/4;9/7;1/4\n0/4;-4/7;-4/2;2;-9;4/6;-9/7\n"
                                   "-4;-3/3;5/4;7/5;-6;2;-8/2\n-3/6;2;1/7;8/7;1/2;-5;0\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"--latex=pmatrix", "--explain", "--solve"}, "1;1;1;6\n1;-1;2;5\n2;0;3;11\n"},
        {{"--latex", "--solve"}, "1;2;3;4;5\n2;4;6;8;10\n1;0;1;0;1\n"},
        {{"--latex", "--solve"}, "1;1;1\n1;1;2\n"},
        {{"--latex", "--solve", "--homogeneous"}, "1;2;3\n4;5;6\n7;8;9\n"},
        {{"--latex", "--solve", "--homogeneous"}, "2;1\n1;1\n"},
        {{"--latex", "--explain", "--inverse"}, "2;1;1\n1;3;2\n1;0;0\n"},
        {{"--latex", "--inverse"}, "1;2\n2;4\n"},
        {{"--latex", "--explain", "--solve"}, sixBySeven},
        {{"--latex", "--explain"}, sixBySeven},
    };
    char pattern[] = "/tmp/korvalen-cli-latex-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::string preamble;
    std::string body;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::vector<std::string> args = runs[i].first;
        args.insert(args.begin(), comma);
        const CliRun run = runCli(args, runs[i].second);
        ASSERT_EQ(run.status, 0) << run.err;
        // The preamble is that of the comment lines after the header.
        std::istringstream lines(run.out);
        std::string line, named;
        while (std::getline(lines, line) && line.rfind("%", 0) == 0)
            if (line.rfind("% \\usepackage", 0) == 0)
                named += line.substr(2) + "\n";
        while (std::getline(lines, line))
            ; // the rest is the fragment
        // The steps alone have no Russian text, and need amsmath only.
        const bool answer = std::find_if(args.begin(), args.end(), [](const std::string& a) {
                                return a == "--solve" || a == "--inverse";
                            }) != args.end();
        if (preamble.empty())
            preamble = named;
        EXPECT_EQ(named, answer ? preamble : "") << "fragment " << i;
        const std::string name = "fragment" + std::to_string(i) + ".tex";
        std::ofstream(dir + "/" + name, std::ios::binary) << run.out;
        body += "\\input{" + name + "}\n";
    }
    EXPECT_EQ(preamble, "\\usepackage[T2A]{fontenc}\n\\usepackage[utf8]{inputenc}\n"
                        "\\usepackage[russian]{babel}\n\\usepackage{amsmath}\n");
    std::ofstream(dir + "/doc.tex", std::ios::binary) << "\\documentclass{article}\n"
                                                      << preamble << "\\begin{document}\n"
                                                      << body << "\\end{document}\n";
    const std::string command = "cd '" + dir +
                                "' && pdflatex -interaction=nonstopmode -halt-on-error "
                                "-no-shell-escape doc.tex >pdflatex.out 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = readFile(dir + "/doc.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Overfull"), std::string::npos) << log;
    EXPECT_EQ(log.find("Undefined control sequence"), std::string::npos) << log;
    if (!HasFailure())
        std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(CliLatex, RoundBracketsOnRequest) {
    const CliRun run = runCli({"--latex=pmatrix"}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expectedText = expected("two_by_two.tex");
    for (std::size_t at; (at = expectedText.find("bmatrix")) != std::string::npos;)
        expectedText[at] = 'p';
    EXPECT_EQ(run.out, expectedText);
}

TEST(CliLatex, ZeroMatrixIsOneBlock) {
    const CliRun run = runCli({"--latex"}, "0;0\n0;0\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n0\n\\end{bmatrix}\n\\]\n");
}

// One display per three blocks: as many as the report has blocks, three to a line.
TEST(CliLatex, LongChainBreaksAfterEveryThirdBlock) {
    const std::string input = "1;;;;\n1;1;;;\n1;1;1;;\n1;1;1;1;\n1;1;1;1;1\n";
    const CliRun report = runCli({}, input);
    const CliRun latex = runCli({"--latex"}, input);
    ASSERT_EQ(latex.status, 0) << latex.err;
    auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size())
            ++n;
        return n;
    };
    const std::size_t blocks = count(report.out, "\n---------\n");
    ASSERT_EQ(blocks, 5u);
    EXPECT_EQ(count(latex.out, "\\begin{bmatrix}\n"), blocks);
    EXPECT_EQ(count(latex.out, "\n\\sim\n"), blocks - 1);
    EXPECT_EQ(count(latex.out, "\\[\n"), (blocks + 2) / 3);
    EXPECT_EQ(count(latex.out, "\\]\n"), (blocks + 2) / 3);
    EXPECT_EQ(latex.out.find('\r'), std::string::npos);
}

TEST(CliLatex, RefusedEntryWritesNoFragment) {
    const CliRun run = runCli({"--latex"}, "1;x\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Неверный ввод\n", 0), 0u) << run.err;
}

TEST(CliLatex, OutputFileIsForTheReportOnly) {
    const CliRun run = runCli({"--latex", "--output", "/nonexistent/korvalen.tex"}, "1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("redirect the standard output"), std::string::npos) << run.err;
}

TEST(CliLatex, UnknownBracketsAreBadUsage) {
    const CliRun run = runCli({"--latex=vmatrix"}, "1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--latex takes bmatrix or pmatrix"), std::string::npos) << run.err;
}

} // namespace

namespace {

// --output: the report as the window saves it, CP1251 with CR LF, replacing the file
// only when the new one is complete.
class OutputFile : public ::testing::Test {
protected:
    // Named after this process: other checkouts may run the same test at the same time.
    const std::string dir = ::testing::TempDir() + "korvalen-cli-output-" +
                            std::to_string(getpid()) + "-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override { check(mkdir(dir.c_str(), 0755) == 0, "mkdir"); }
    void TearDown() override {
        for (const std::string& name : entries())
            std::remove((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    static std::string crlf(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST_F(OutputFile, HoldsTheReportWithCrLfAndNothingOnStandardOutput) {
    const std::string path = dir + "/report.txt";
    for (const auto& args : {std::vector<std::string>{"--output", path},
                             std::vector<std::string>{"--output=" + path}}) {
        const CliRun run = runCli(args, "1;2\n3;4\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(path), crlf(expected("two_by_two.txt")));
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"report.txt"}); // no temporary left behind
}

TEST_F(OutputFile, ReplacesAFileAndKeepsItsRights) {
    const std::string path = dir + "/report.txt";
    write(path, "old text that is longer than the new report will be, by far ......");
    check(chmod(path.c_str(), 0640) == 0, "chmod");
    const CliRun run = runCli({"--output", path}, "5\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(path), std::string(66, '*') + "\r\n5      \r\n\r\n---------\r\n\r\n" +
                                  "1      \r\n\r\n---------\r\n\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(OutputFile, RefusedEntryLeavesTheFileAlone) {
    const std::string path = dir + "/report.txt";
    write(path, "old");
    const CliRun run = runCli({"--output", path}, "1;x\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(OutputFile, FailureSaysWhyAndLeavesTheOldFile) {
    // A report of a few kilobytes.
    std::string big;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            big += std::to_string((r * 7 + c * 13) % 19 - 9) + (c + 1 < 12 ? ";" : "\n");
    const std::string path = dir + "/report.txt";
    write(path, "old");

    // The file-size limit is lowered in a child of this test, so nothing else sees it;
    // the program inherits it from there.
    int pipeFds[2];
    check(pipe(pipeFds) == 0, "pipe");
    const pid_t child = fork();
    check(child >= 0, "fork");
    if (child == 0) {
        close(pipeFds[0]);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const CliRun run = runCli({"--output", path}, big);
        const std::string result = std::to_string(run.status) + " " + run.err;
        (void)!::write(pipeFds[1], result.data(), result.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(result, "2 korvalen-cli: cannot write '" + path + "': File too large\n");
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"report.txt"});

    const CliRun noDir = runCli({"--output", dir + "/missing/report.txt"}, "1\n");
    EXPECT_EQ(noDir.status, 2);
    EXPECT_EQ(noDir.err, "korvalen-cli: cannot write '" + dir +
                             "/missing/report.txt': No such file or directory\n");
    // A device is written to directly, never replaced.
    const CliRun full = runCli({"--output", "/dev/full"}, "1\n");
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "korvalen-cli: cannot write '/dev/full': No space left on device\n");
    const CliRun isDir = runCli({"--output", dir}, "1\n");
    EXPECT_EQ(isDir.status, 2);
    EXPECT_NE(isDir.err.find("Is a directory"), std::string::npos) << isDir.err;
    EXPECT_EQ(runCli({"--output"}, "1\n").status, 2);
    EXPECT_EQ(runCli({"--output="}, "1\n").status, 2);
}

// What a spreadsheet writes: quoted cells, a byte-order mark, CP1251.
TEST(Cli, ReadsTheFilesASpreadsheetWrites) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"quotedCells", "\"1\";\"2\"\r\n\"3\";\"4\"\r\n"},
        {"quotedWithTabs", "\"1\"\t2\n3\t\"4\"\n"},
        {"utf8ByteOrderMark", "\xEF\xBB\xBF"
                              "1;2\n3;4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli({}, c.bytes);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected("two_by_two.txt"));
    }
    // A CP1251 letter in a cell is read as a letter: the cell is refused, not the file.
    const CliRun cp1251 = runCli({}, "1;\xE0\n");
    EXPECT_EQ(cp1251.status, 1);
    EXPECT_EQ(cp1251.err.substr(0, cp1251.err.find('\n')), "Неверный ввод");
    // A quote that never closes is an input failure with its line.
    const CliRun unclosed = runCli({}, "1;2\n\"3;4\n");
    EXPECT_EQ(unclosed.status, 2);
    EXPECT_EQ(unclosed.err,
              "korvalen-cli: standard input: the quoted cell opened on line 2 is never closed\n");
}

// --no-bound: numbers beyond the classic bound are reduced exactly.
TEST(Cli, NoBoundReducesWhatTheBoundRefuses) {
    const std::string range = "Слишком большое/маленькое число в матрице\n";
    const CliRun bounded = runCli({}, "46341\n");
    EXPECT_EQ(bounded.status, 1);
    EXPECT_EQ(bounded.err, range + "cell 1,1: \"46341\"\n");

    const CliRun lifted = runCli({"--no-bound"}, "46341\n");
    EXPECT_EQ(lifted.status, 0) << lifted.err;
    EXPECT_EQ(lifted.err, "");
    EXPECT_EQ(lifted.out,
              std::string(66, '*') + "\n46341 \n\n---------\n\n1      \n\n---------\n\n");

    // 50000 x + y = 100001, x - y = 1: x = 2, y = 1, exactly.
    const CliRun system = runCli({"--no-bound", comma}, "50000;1;100001\n1;-1;1\n");
    EXPECT_EQ(system.status, 0) << system.err;
    EXPECT_NE(system.out.find("1 ,       0 ,       2      \n0 ,       1 ,       1      \n"),
              std::string::npos)
        << system.out;
    // Still refused: ten places, an exponent beyond 1000, and text that is no number.
    for (const char* text : {"0,0000000001\n", "1E1001\n"}) {
        const CliRun run = runCli({"--no-bound", comma}, text);
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), range);
    }
    EXPECT_EQ(runCli({"--no-bound"}, "x\n").status, 1);
}

// --apply: the student's own steps, as a report with the operation lines and a verdict.
struct ApplyCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expectedFile;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << c.name;
}

class Apply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, MatchesTheHandCheckedFile) {
    const CliRun run = runCli(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected(GetParam().expectedFile));
}

const std::string system3 = "1;1;1;6\n2;-1;1;3\n1;2;-1;2\n";
const std::string systemSteps =
    "R2 - 2R1, R3 - R1; R2 <-> R3; R3 → R3 + 3·R2; R3 / -7; II + 2·III, I − III; (1) - (2)";

INSTANTIATE_TEST_SUITE_P(
    Steps, Apply,
    ::testing::Values(
        // x + y + z = 6, 2x - y + z = 3, x + 2y - z = 2 to x = 1, y = 2, z = 3, in six
        // steps and five notations.
        ApplyCase{"systemToTheAnswer", {"--apply", systemSteps}, system3, "apply_system.txt"},
        ApplyCase{"optionWithEquals", {"--apply=" + systemSteps}, system3, "apply_system.txt"},
        // The same steps one a line, each step's operations in the textbook's notation.
        ApplyCase{"stepsOneALine",
                  {"--apply",
                   "R₂ → R₂ − 2·R₁, R₃ → R₃ − R₁\nR2 ↔ R3\nR3 += 3R2\n-1/7 R3\nR2 += 2R3, "
                   "R1 -= R3\nR1 - R2\n"},
                  system3,
                  "apply_system.txt"},
        // Not yet reduced: ranked, and the LaTeX arrows carry the operations.
        ApplyCase{"echelonAsLatex",
                  {"--latex", "--apply", "R2 - 2R1, R3 - R1\r\nR2 <-> R3\r\n"},
                  "1;2\n2;4\n1;3\n",
                  "apply_echelon.tex"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliApply, StepsFromAFile) {
    const std::string path =
        ::testing::TempDir() + "korvalen-cli-steps-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << "R2 - 2R1, R3 - R1\r\nR2 <-> R3\r\n";
    const CliRun run = runCli({"--latex", "--apply", "@" + path}, "1;2\n2;4\n1;3\n");
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected("apply_echelon.tex"));

    const CliRun missing = runCli({"--apply", "@" + path}, "1;2\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("korvalen-cli: cannot read '" + path + "': ", 0), 0u)
        << missing.err;
}

// The program's own --explain report, its operation lines typed back block by block as
// steps, is the chain --apply prints: byte for byte, then the verdict.
TEST(CliApply, TheProgramsOperationsGiveTheProgramsReport) {
    const std::string input = "2;-1;0;3;1\n4;1;-3;1/-2;0\n-2;5;1;0;7\n0;3;-2;1;1\n";
    const CliRun run = runCli({"--explain"}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string steps, step;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("> ", 0) == 0) {
            step += (step.empty() ? "" : ", ") + line.substr(2);
        } else if (!step.empty()) {
            steps += step + "\n";
            step.clear();
        }
    }
    ASSERT_FALSE(steps.empty());
    // The factors of a run go beyond the bound of typed numbers.
    const CliRun replayed = runCli({"--no-bound", "--apply", steps}, input);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, run.out + "\nитог: главный ступенчатый вид; совпадает с ответом\n");
}

TEST(CliApply, NotYetInEchelonFormIsStillExitZero) {
    const CliRun run = runCli({"--apply", "R1 <-> R2"}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string end = "---------\n\n\nитог: матрица ещё не в ступенчатом виде\n";
    ASSERT_GE(run.out.size(), end.size());
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
}

struct RefusedSteps {
    const char* name;
    std::string steps;
    std::string err;
};

void PrintTo(const RefusedSteps& c, std::ostream* os) {
    *os << c.name;
}

class ApplyRefused : public ::testing::TestWithParam<RefusedSteps> {};

// A refused operation writes nothing but its reason, the operation counted across steps.
TEST_P(ApplyRefused, NamesTheOperationAndColumn) {
    const CliRun run = runCli({"--apply", GetParam().steps}, system3);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ApplyRefused,
    ::testing::Values(
        RefusedSteps{"bareNumberInTheThirdOperation", "R2 - 2R1, R3 - R1; R1 ↔ 2",
                     "operation 3, column 6: номер строки пишется как R2, II или (2): просто "
                     "число — это множитель (например, R2 - 3R1, R1 <-> R2, R3 * 1/2)\n"},
        RefusedSteps{"columnOperation", "R2 - 2R1\nC2 - C1",
                     "operation 2, column 1: преобразования столбцов меняют решения системы; "
                     "здесь допустимы только преобразования строк\n"},
        RefusedSteps{"rowBeyondTheMatrix", "R4 <-> R1",
                     "operation 1, column 1: строки 4 нет: строки матрицы — с 1 по 3\n"},
        // Bytes that are not UTF-8 are CP1251, as in a matrix file: "R2 − R1" with a
        // CP1251 en dash reads as the minus it stands for.
        RefusedSteps{"cp1251Steps", "R2 \x96 R1; R3 * 0",
                     "operation 2, column 1: умножать строку на 0 нельзя: это не элементарное "
                     "преобразование\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliApply, RefusedCellIsExitOneAsInAReport) {
    const CliRun report = runCli({}, "1;x\n");
    const CliRun run = runCli({"--apply", "R1 * 2"}, "1;x\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, report.err);
}

TEST(CliApply, FactorsFollowTheBoundAndTheSeparator) {
    const CliRun bounded = runCli({"--apply", "R1 * 50000"}, "1\n");
    EXPECT_EQ(bounded.status, 2);
    EXPECT_EQ(bounded.err, "operation 1, column 6: слишком большое/маленькое число в множителе\n");
    const CliRun lifted = runCli({"--no-bound", "--apply", "R1 * 50000"}, "1\n");
    EXPECT_EQ(lifted.status, 0) << lifted.err;
    EXPECT_NE(lifted.out.find("> R1 *= 50000\n50000 \n"), std::string::npos) << lifted.out;
    // The child's locale gives ".", so "0,5" is no number without the option.
    EXPECT_EQ(runCli({"--apply", "R1 * 0,5"}, "1\n").status, 2);
    const CliRun comma = runCli({"--decimal-separator", ",", "--apply", "R1 * 0,5"}, "1\n");
    EXPECT_EQ(comma.status, 0) << comma.err;
    EXPECT_NE(comma.out.find("> R1 *= 1/2\n1/2 "), std::string::npos) << comma.out;
}

TEST(CliApply, OtherModesAreRefusedByName) {
    for (const char* mode : {"--solve", "--inverse"}) {
        const CliRun run = runCli({"--apply", "R1 * 2", mode}, "1;2\n3;4\n");
        EXPECT_EQ(run.status, 2) << mode;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--apply"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(mode), std::string::npos) << run.err;
    }
    EXPECT_EQ(runCli({"--apply"}, "1\n").status, 2);
}

TEST_F(OutputFile, ApplyWritesTheChainAndVerdictAsTheWindowSaves) {
    const std::string path = dir + "/chain.txt";
    const CliRun run = runCli({"--apply", systemSteps, "--output", path}, system3);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string whole = expected("apply_system.txt");
    const std::string verdictUtf8 = "итог: главный ступенчатый вид; совпадает с ответом\n";
    ASSERT_EQ(whole.substr(whole.size() - verdictUtf8.size()), verdictUtf8);
    // The verdict in CP1251.
    EXPECT_EQ(readFile(path),
              crlf(whole.substr(0, whole.size() - verdictUtf8.size())) +
                  "\xE8\xF2\xEE\xE3: \xE3\xEB\xE0\xE2\xED\xFB\xE9 \xF1\xF2\xF3\xEF\xE5\xED\xF7\xE0"
                  "\xF2\xFB\xE9 \xE2\xE8\xE4; \xF1\xEE\xE2\xEF\xE0\xE4\xE0\xE5\xF2 \xF1 "
                  "\xEE\xF2\xE2\xE5\xF2\xEE\xEC\r\n");
}

} // namespace

// ---- the edges: input beyond the cap, no memory, failed writes, files that are no files --

namespace {

// A matrix of fractions with five-digit sides: its numbers grow fast during the passes.
// Square unless told; n x (n + 1) is a system for Cramer's rule.
std::string fractions(int n, int cols = 0) {
    if (cols == 0)
        cols = n;
    std::string text;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < cols; ++c)
            text += std::to_string(10007 + (r * 7919 + c * 104729) % 36000) + "/" +
                    std::to_string(10009 + (r * 6007 + c * 3001) % 36000) +
                    (c + 1 < cols ? ";" : "\n");
    return text;
}

// The same steps `count` times, a line each.
std::string repeated(const std::string& step, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += step + "\n";
    return text;
}

// Small integers, -9 ... 9, of low rank: a short report of a large matrix.
std::string integers(int n) {
    std::string text;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            text += std::to_string((r * 37 + c * 11 + r * c) % 19 - 9) + (c + 1 < n ? ";" : "\n");
    return text;
}

// Pseudo-random integers, -9 ... 9, the same every run: a matrix of full rank, whose
// report is long (80 x 80: about 29 MB).
std::string randomIntegers(int n) {
    std::uint64_t x = 1;
    std::string text;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            text += std::to_string(static_cast<int>((x >> 33) % 19) - 9) + (c + 1 < n ? ";" : "\n");
        }
    return text;
}

const std::string outOfMemoryLine = "korvalen-cli: out of memory; the report is incomplete\n";

// Built with AddressSanitizer (and so is the program), memory is the sanitizer's: it
// reserves terabytes of address space and keeps freed blocks, so address-space limits
// and resident peaks say nothing about the program itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(CliInput, EndlessInputStopsAtTheCap) {
    Streams fromZero;
    fromZero.stdinPath = "/dev/zero";
    const CliRun piped = runCli({}, fromZero);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "korvalen-cli: input is too large (over 16 MiB)\n");
    EXPECT_EQ(piped.out, "");
    const CliRun named = runCli({"/dev/zero"});
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "korvalen-cli: input is too large (over 16 MiB)\n");
    // Read up to the cap, not whole: far less than the 200 MB a whole read would hold.
    if (!sanitized) {
        EXPECT_LT(named.peakKb, 64 * 1024);
    }
}

TEST(CliInput, MaxInputMovesTheCap) {
    // "1;2\n" is 4 bytes: at the cap is read, one byte past it is not.
    const CliRun atCap = runCli({"--max-input", "4"}, "1;2\n");
    EXPECT_EQ(atCap.status, 0) << atCap.err;
    const CliRun past = runCli({"--max-input=3"}, "1;2\n");
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.err, "korvalen-cli: input is too large (over 3 bytes)\n");
    EXPECT_EQ(past.out, "");
    // Raised: 17 MiB of one long comment-free cell text is read (and refused as a cell).
    const std::string big(17 << 20, '1');
    EXPECT_EQ(runCli({}, big).err, "korvalen-cli: input is too large (over 16 MiB)\n");
    const CliRun raised = runCli({"--max-input", std::to_string(32 << 20)}, big);
    EXPECT_EQ(raised.status, 1) << raised.err;
    for (const char* bad : {"0", "-1", "1k", ""}) {
        const CliRun run = runCli({"--max-input", bad}, "1\n");
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--max-input"), std::string::npos) << run.err;
    }
}

// The address space lowered in the shell that runs the program: wherever memory runs
// out (reading, the numbers, the texts, the row helpers' threads) the run ends with the
// message, never with an abort.
class NoMemory : public ::testing::TestWithParam<int> {};

TEST_P(NoMemory, IsExitTwoWithTheMessage) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer needs far more address space than any limit here";
    Streams streams;
    streams.input = fractions(100);
    streams.shellSetup = "ulimit -v " + std::to_string(GetParam() * 1024);
    const CliRun run = runCli({"--no-bound"}, streams);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, outOfMemoryLine);
}

// Below about 14 MiB the program and its libraries (GMP, libzip, expat, libxlsxwriter)
// cannot even be loaded, which is the loader's failure, not the program's.
INSTANTIATE_TEST_SUITE_P(Cli, NoMemory, ::testing::Values(16, 20, 40, 60, 100),
                         [](const auto& info) { return std::to_string(info.param) + "MiB"; });

// --memory-limit holds the whole run, not only the numbers: the peak resident memory
// stays within the limit and 32 MB, in every mode, whether the run finishes or not.
struct MemoryCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    long limitMb;
};
void PrintTo(const MemoryCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryLimit : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimit, BoundsThePeakResidentMemory) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's own memory is in every peak";
    const MemoryCase& row = GetParam();
    std::vector<std::string> args = row.args;
    args.push_back("--memory-limit=" + std::to_string(row.limitMb * 1000 * 1000));
    const CliRun run = runCli(args, row.input);
    EXPECT_TRUE(run.status == 0 || run.err == outOfMemoryLine) << run.err;
    EXPECT_LE(run.peakKb, (row.limitMb + 32) * 1000) << "peak " << run.peakKb << " KB";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, MemoryLimit,
    ::testing::Values(MemoryCase{"Report", {"--no-bound"}, fractions(100), 100},
                      MemoryCase{"Explain", {"--no-bound", "--explain"}, fractions(100), 100},
                      MemoryCase{"Latex", {"--no-bound", "--latex"}, fractions(100), 100},
                      MemoryCase{"Solve", {"--no-bound", "--solve"}, fractions(100), 100},
                      MemoryCase{"Inverse", {"--inverse"}, randomIntegers(120), 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs that cannot finish within the limit end on reaching it, with the message, in
// every method, pivot rule and mode: the blocks' texts, Cramer's determinants, a chain's
// reduced forms and a student's steps are held against it as the numbers are.
struct MemoryReachedCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    long limitMb;
    std::string message = outOfMemoryLine;
};
void PrintTo(const MemoryReachedCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryLimitReached : public ::testing::TestWithParam<MemoryReachedCase> {};

TEST_P(MemoryLimitReached, EndsTheRunWithTheMessage) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's own memory is in every peak";
    const MemoryReachedCase& row = GetParam();
    std::vector<std::string> args = row.args;
    args.push_back("--memory-limit=" + std::to_string(row.limitMb * 1000 * 1000));
    const CliRun run = runCli(args, row.input);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, row.message);
    EXPECT_LE(run.peakKb, (row.limitMb + 32) * 1000) << "peak " << run.peakKb << " KB";
}

// 100 x 100 under 30 MB: the blocks' texts alone, made at once late in the run, would
// go tens of megabytes past the limit. The smaller grids cross smaller limits quickly.
INSTANTIATE_TEST_SUITE_P(
    Cli, MemoryLimitReached,
    ::testing::Values(
        MemoryReachedCase{"Gauss", {"--no-bound", "--method", "gauss"}, fractions(100), 30},
        MemoryReachedCase{"Jordan", {"--no-bound", "--method", "jordan"}, fractions(100), 30},
        MemoryReachedCase{"JordanIntegerPivot",
                          {"--no-bound", "--method", "jordan", "--pivot", "integer"},
                          fractions(100),
                          30},
        MemoryReachedCase{"UnitPivot", {"--no-bound", "--pivot", "unit"}, fractions(100), 30},
        MemoryReachedCase{"Classic", {"--no-bound"}, fractions(80), 10},
        MemoryReachedCase{"GaussIntegerPivot",
                          {"--no-bound", "--method", "gauss", "--pivot", "integer"},
                          fractions(80),
                          10},
        MemoryReachedCase{"Determinant", {"--no-bound", "--det"}, fractions(80), 10},
        MemoryReachedCase{"DeterminantJordanUnitPivot",
                          {"--no-bound", "--det", "--method", "jordan", "--pivot", "unit"},
                          fractions(80),
                          10},
        MemoryReachedCase{
            "SolveJordan", {"--no-bound", "--method", "jordan", "--solve"}, fractions(80), 10},
        MemoryReachedCase{
            "SolveGauss", {"--no-bound", "--method", "gauss", "--solve"}, fractions(80), 10},
        MemoryReachedCase{
            "InverseJordan", {"--no-bound", "--method", "jordan", "--inverse"}, fractions(80), 10},
        MemoryReachedCase{"Cramer", {"--no-bound", "--cramer"}, fractions(40, 41), 2},
        // The first matrix's reduced form is the long part of the check.
        MemoryReachedCase{"Check",
                          {"--check"},
                          fractions(40) + "\n" + fractions(40),
                          2,
                          "korvalen-cli: out of memory; the check is incomplete\n"},
        // Each step lengthens the first row's numbers, and every block is kept.
        MemoryReachedCase{"Apply",
                          {"--no-bound", "--apply", repeated("R1 * 99999/100001", 400)},
                          fractions(30),
                          2},
        // Every variant is kept with every block of its reduction.
        MemoryReachedCase{
            "Generate",
            {"--generate", "det", "--size", "12x12", "--variants", "300", "--seed", "1"},
            "",
            1,
            "korvalen-cli: out of memory; no variant was written\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With SIGPIPE ignored, a reader that has gone makes the first write fail: the run ends
// there, with the reason, instead of computing a report no one reads (300 x 300 would
// take minutes).
TEST(CliOutput, FirstFailedWriteEndsTheRunWhateverSigpipeDoes) {
    Streams streams;
    streams.input = integers(300);
    streams.stdoutReaderGone = true;
    streams.sigpipeIgnored = true;
    const CliRun run = runCli({}, streams);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "korvalen-cli: cannot write the report: Broken pipe\n");

    Streams full;
    full.input = integers(300);
    full.stdoutPath = "/dev/full"; // read-only use of the system's device: only written into
    const CliRun noRoom = runCli({}, full);
    EXPECT_EQ(noRoom.status, 2);
    EXPECT_EQ(noRoom.err, "korvalen-cli: cannot write the report: No space left on device\n");
}

TEST_F(OutputFile, NeedsNoStandardOutput) {
    const std::string path = dir + "/report.txt";
    Streams closed;
    closed.input = "1;2\n3;4\n";
    closed.stdoutClosed = true;
    const CliRun run = runCli({"--output", path}, closed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(path), crlf(expected("two_by_two.txt")));
}

TEST_F(OutputFile, StreamsTheReportInsteadOfKeepingIt) {
    // A report of about 29 MB: kept whole, it and its lines would be held in memory.
    const std::string path = dir + "/report.txt";
    const CliRun run = runCli({"--output", path}, randomIntegers(80));
    EXPECT_EQ(run.status, 0) << run.err;
    if (!sanitized) {
        EXPECT_LT(run.peakKb, 24 * 1024) << "peak " << run.peakKb << " KB";
    }
    const CliRun plain = runCli({}, randomIntegers(80));
    EXPECT_EQ(readFile(path), crlf(plain.out));
    EXPECT_EQ(entries(), std::vector<std::string>{"report.txt"});
}

TEST_F(OutputFile, StandardOutputByNameIsWrittenInto) {
    // A link to the process's standard output, as /dev/stdout is: it leads to a pipe
    // here, through a name that is no path ("pipe:[1234]"), and is opened, not replaced.
    // A link of the test's own, so that a writer that did replace it harms no device.
    const std::string link = dir + "/stdout";
    ASSERT_EQ(symlink("/proc/self/fd/1", link.c_str()), 0);
    const CliRun run = runCli({"--output", link}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, crlf(expected("two_by_two.txt")));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(OutputFile, DanglingLinkWritesItsTargetAndStaysALink) {
    const std::string link = dir + "/link.txt";
    ASSERT_EQ(symlink("target.txt", link.c_str()), 0);
    const CliRun run = runCli({"--output", link}, "5\n");
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(dir + "/target.txt").substr(0, 68), std::string(66, '*') + "\r\n");
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(OutputFile, FifoIsWrittenIntoNotReplaced) {
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0)
            close(fd);
    });
    const CliRun run = runCli({"--output", fifo}, "1;2\n3;4\n");
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received, crlf(expected("two_by_two.txt")));
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A read-only file in a folder the user may write: refused, as the window refuses it.
// Root may write any file, so the test runs the program as an ordinary user.
TEST_F(OutputFile, ReadOnlyFileIsRefusedToAnOrdinaryUser) {
    const std::string path = dir + "/ro.txt";
    write(path, "old");
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(result[0]);
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(3);
        const CliRun run = runCli({"--output", path}, "1\n");
        const std::string text = std::to_string(run.status) + " " + run.err;
        (void)!::write(result[1], text.data(), text.size());
        _exit(0);
    }
    close(result[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "cannot become an ordinary user";
    EXPECT_EQ(text, "2 korvalen-cli: cannot write '" + path + "': Permission denied\n");
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"ro.txt"});
}

// SIGTERM while the report streams into its temporary file: the file goes with the
// program, and an older file of the name stays. The signal is sent the moment the
// temporary file appears (inotify), so there is no guessing how long the run takes.
TEST_F(OutputFile, SigtermDuringTheWriteLeavesNoTemporary) {
    const std::string input = dir + "/m.txt";
    write(input, integers(150));
    const std::string path = dir + "/report.txt";
    write(path, "old");
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);

    std::vector<std::string> argStore{KORVALEN_CLI, "--output", path, input};
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof events); // the temporary file is made
    close(watch);
    ASSERT_GT(n, 0);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(readFile(path), "old");
    std::vector<std::string> left = entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"m.txt", "report.txt"}));
}

} // namespace

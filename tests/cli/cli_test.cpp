// korvalen-cli from the outside: arguments and standard input in; standard output,
// standard error and the exit status out, compared byte for byte.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the program with the given arguments, its standard input the given bytes. The
// child gets the C locale, so that its default decimal separator is ".".
Outcome runCli(const std::vector<std::string>& args, const std::string& input = "") {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error(std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
            env.emplace_back(*e);
    env.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStore{KORVALEN_CLI};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid;
    const int spawned =
        posix_spawn(&pid, KORVALEN_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot start ") + KORVALEN_CLI);

    // Feed and drain together, so that no pipe can fill up and stall the child.
    Outcome run;
    std::size_t written = 0;
    if (input.empty())
        close(in[1]);
    bool inOpen = !input.empty(), outOpen = true, errOpen = true;
    while (inOpen || outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (inOpen)
            fds.push_back({in[1], POLLOUT, 0});
        if (outOpen)
            fds.push_back({out[0], POLLIN, 0});
        if (errOpen)
            fds.push_back({err[0], POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            throw std::runtime_error(std::strerror(errno));
        for (const pollfd& p : fds) {
            if (p.revents == 0)
                continue;
            if (p.fd == in[1]) {
                const ssize_t n = write(in[1], input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                if (n < 0 || written == input.size()) {
                    close(in[1]);
                    inOpen = false;
                }
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n > 0) {
                (p.fd == out[0] ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(p.fd);
                (p.fd == out[0] ? outOpen : errOpen) = false;
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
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
    const Outcome run = runCli(GetParam().args, GetParam().input);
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
        SameReport{"zeroBorder", {}, "1;2;0\n3;4;\n;;0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, BundledExampleGivesTheHandDerivedReport) {
    const Outcome run = runCli({comma, std::string(KORVALEN_EXAMPLES) + "/example.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected("example.txt"));
}

TEST(Cli, ShortRowsArePaddedWithEmptyCells) {
    const Outcome padded = runCli({}, "1;2\n3\n");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome run = runCli(c.args, c.input);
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
    };
    const std::string bad = "Неверный ввод\n";
    const std::string range = "Слишком большое/маленькое число в матрице\n";
    const Case cases[] = {
        {{}, "1;x\n3;4\n", bad},
        {{}, "1;2/\n", bad},
        {{}, "1; \n", bad}, // a cell of blanks is not empty
        {{comma}, "3.8\n", bad},
        {{}, "46341\n", range},
        {{}, "1;2\n3;46341\n", range},
        {{}, "1/50000\n", range},
        // Parsed column by column: the out-of-range cell in column 0 comes first.
        {{}, "1;x\n46341;2\n", range},
        {{}, "x;1\n1;46341\n", bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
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
        const Outcome run = runCli(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("korvalen-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
    }
}

TEST(Cli, HelpAndVersion) {
    const Outcome help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: korvalen-cli", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--decimal-separator"), std::string::npos);

    const Outcome version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "korvalen-cli 1.0\n");

    // Either wins over a matrix to reduce.
    EXPECT_EQ(runCli({"--help"}, "1;2\n").out, help.out);
}

} // namespace

namespace {

TEST(Cli, ExplainPrintsTheOperationsBeforeEveryBlockAfterTheFirst) {
    const Outcome run = runCli({"--explain", comma}, "1;2\n3;4\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string block = "\n---------\n\n";
    EXPECT_EQ(run.out, std::string(66, '*') + "\n" +                    //
                           "1 ,       2      \n3 ,       4      \n" + block + //
                           "> R2 += -3 R1\n" +                              //
                           "1 ,       2      \n0 ,       -2    \n" + block + //
                           "> R2 *= -1/2\n" +                               //
                           "1 ,       2      \n0 ,       1      \n" + block + //
                           "> R1 += -2 R2\n" +                              //
                           "1 ,       0      \n0 ,       1      \n" + block);
    // Without the operation lines, the report itself.
    const Outcome plain = runCli({comma}, "1;2\n3;4\n");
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
        const Outcome run = runCli({"--memory-limit", bad}, "1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--memory-limit"), std::string::npos) << run.err;
    }
    const Outcome ok = runCli({"--memory-limit=100000000"}, "2\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
}

} // namespace

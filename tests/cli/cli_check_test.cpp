// korvalen-cli --check from the outside: a chain file in; the verdict lines, standard
// error and the exit status out, compared with hand-checked files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string expectedPath(const std::string& name) {
    return std::string(KORVALEN_CLI_EXPECTED) + "/" + name;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with standard input from `input` (a file) and its two output
// streams into files of a scratch folder, in the C locale.
Outcome runCli(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    char folder[] = "/tmp/korvalen-check-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("mkdtemp");
    const std::string out = std::string(folder) + "/out";
    const std::string err = std::string(folder) + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStore{KORVALEN_CLI};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("posix_spawn");
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = readFile(out);
    o.err = readFile(err);
    unlink(out.c_str());
    unlink(err.c_str());
    rmdir(folder);
    return o;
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
    const Outcome o = runCli(args);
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
    char path[] = "/tmp/korvalen-one-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "1 2\n3 4\n", 8), 8);
    close(fd);
    const Outcome o = runCli({"--check"}, path);
    unlink(path);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "korvalen-cli: standard input holds one matrix: a check needs two or more\n");
}

TEST(CheckInput, BinaryIsNoText) {
    char path[] = "/tmp/korvalen-nul-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "1\0", 2), 2);
    close(fd);
    const Outcome o = runCli({"--check", path});
    const std::string name = path;
    unlink(path);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "korvalen-cli: '" + name + "' is not a text file: it holds NUL bytes\n");
}

} // namespace

/*
 * Starts a program with posix_spawnp, feeds its input and collects both output streams in one poll
 * loop, then reaps it with wait4 for its status, signal and peak memory. The runCli that takes a
 * string only fills in a Streams and hands over to the other one. Failures of the harness itself
 * come out as std::runtime_error, while whatever a started child does, failing included, is
 * reported in CliRun. Small helpers read files and give the tests a folder that deletes itself.
 */
#include "tests/cli/cli_harness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvalen::harness {

namespace {

// Reads errno, so it must directly follow the call it judges.
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The harness writes to children that may exit without reading their input (--help, a
// bad option): that must be an EPIPE to handle, never a SIGPIPE that kills the test.
[[maybe_unused]] const bool sigpipeIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

std::string madeFolder() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/korvalen-cli-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    return pattern;
}

} // namespace

CliRun runCli(const std::vector<std::string>& args, const Streams& streams) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps these six ends out of the child: one that held in[1] itself would never see
    // the end of its input. The dup2 actions below make copies without the flag, and those do get
    // through.
    check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0,
          "pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // "Closed" wins over a path, and a path over the pipe.
    if (streams.stdinClosed)
        posix_spawn_file_actions_addclose(&actions, 0);
    else if (!streams.stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, streams.stdinPath.c_str(), O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // There is no O_CREAT below, so stdoutPath must name something that exists already, or the
    // spawn fails.
    if (streams.stdoutClosed)
        posix_spawn_file_actions_addclose(&actions, 1);
    else if (!streams.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, streams.stdoutPath.c_str(), O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    // An ignored signal stays ignored across exec, so the SIG_IGN set above would reach the child.
    // The set takes effect only with POSIX_SPAWN_SETSIGDEF, which is why it can be filled in
    // either case.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, streams.sigpipeIgnored
                                              ? POSIX_SPAWN_SETSIGMASK
                                              : POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
            env.emplace_back(*e);
    env.emplace_back("LC_ALL=C");
    env.insert(env.end(), streams.extraEnv.begin(), streams.extraEnv.end());
    // envp only borrows the strings' buffers: env must be complete before this loop and must
    // outlive the spawn. The same holds for argv and argStore below.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string program = streams.program.empty() ? KORVALEN_CLI : streams.program;
    std::vector<std::string> argStore{program};
    // After -c and the script, sh takes the next word as $0 and the rest as $@, so the program and
    // its arguments need no quoting. The exec keeps the process id, so wait4 reports on the
    // program and not on a shell around it.
    if (!streams.shellSetup.empty())
        argStore = {"/bin/sh", "-c", streams.shellSetup + "; exec \"$0\" \"$@\"", program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    if (streams.stdoutReaderGone) {
        close(out[0]);
        out[0] = -1;
    }
    pid_t pid;
    const int spawned =
        posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends must be closed here too: while this process held out[1] or err[1], the
    // reads below would never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // posix_spawnp returns its error number and need not set errno, so check() would not do here.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + std::string(argv[0]) + ": " +
                                 std::strerror(spawned));

    // Feed and drain together, so that no pipe can fill up and stall the child.
    CliRun run;
    const std::string& input = streams.input;
    std::size_t written = 0;
    bool inOpen = true, outOpen = out[0] >= 0, errOpen = true;
    if (input.empty()) {
        close(in[1]);
        inOpen = false;
    }
    while (inOpen || outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (inOpen)
            fds.push_back({in[1], POLLOUT, 0});
        if (outOpen)
            fds.push_back({out[0], POLLIN, 0});
        if (errOpen)
            fds.push_back({err[0], POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        for (const pollfd& p : fds) {
            // POLLHUP and POLLERR count as well: the read or write below turns them into end of
            // file or EPIPE.
            if (p.revents == 0)
                continue;
            if (p.fd == in[1]) {
                const ssize_t n = write(in[1], input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                else
                    // EPIPE: the child stopped reading (it exited, or closed its input),
                    // which is its right; the rest of the input is dropped.
                    check(n < 0 && (errno == EPIPE || errno == EINTR || errno == EAGAIN),
                          "write to the child");
                if ((n < 0 && errno == EPIPE) || written == input.size()) {
                    close(in[1]);
                    inOpen = false;
                }
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n > 0) {
                (p.fd == out[0] ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(p.fd);
                (p.fd == out[0] ? outOpen : errOpen) = false;
            }
        }
    }
    // wait4 gives the usage of this child alone, where getrusage for all children would mix in
    // earlier runs.
    int wstatus = 0;
    rusage usage{};
    while (wait4(pid, &wstatus, 0, &usage) < 0)
        check(errno == EINTR, "wait4");
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    return run;
}

CliRun runCli(const std::vector<std::string>& args, const std::string& input) {
    Streams streams;
    streams.input = input;
    return runCli(args, streams);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    // Inserting an empty buffer sets failbit on text only, so an empty file still gives an empty
    // string.
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TempDir::TempDir() : path(madeFolder()) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::at(const std::string& name) const {
    return path + "/" + name;
}

std::string TempDir::file(const std::string& name, const std::string& bytes) const {
    const std::string p = at(name);
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // a child is given the path.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

} // namespace korvalen::harness

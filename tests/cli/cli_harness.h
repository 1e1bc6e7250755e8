// The end-to-end tests' way of running korvalen-cli (or another program) as a child
// process: arguments and standard input in; standard output, standard error, the exit
// status and the peak memory out. Standard input and output are pipes that are fed and
// drained together, so that no pipe can fill up and stall the child.
#pragma once

#include <string>
#include <vector>

namespace korvalen::harness {

struct CliRun {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    int signal = 0;  // the signal that ended it, or 0
    std::string out;
    std::string err;
    long peakKb = 0; // the child's peak resident memory (getrusage's ru_maxrss)
};

// How the child is started. By default it is korvalen-cli and all three standard streams
// are pipes of the harness; a path instead opens that file (e.g. /dev/full), and
// "closed" leaves the stream closed in the child.
struct Streams {
    std::string program; // found on PATH when it has no '/'; empty: korvalen-cli
    std::string input;   // written to the child's standard input
    std::string stdinPath;
    std::string stdoutPath;
    bool stdinClosed = false;
    bool stdoutClosed = false;
    // The reading end of the child's standard output is closed before the child starts,
    // as `| head` does once it has read enough: the child's writes then raise SIGPIPE.
    bool stdoutReaderGone = false;
    // Shell commands run before the program replaces the shell (e.g. "ulimit -f 1").
    std::string shellSetup;
    // The child keeps this process's SIG_IGN for SIGPIPE, as Python's subprocess and
    // many callers leave it, instead of the default.
    bool sigpipeIgnored = false;
    // Added to the environment after the C locale.
    std::vector<std::string> extraEnv;
};

// Runs the program with the given arguments and standard streams. The child gets this
// process's environment with the C locale instead of any other (so that its default
// decimal separator is "."), and the default disposition of SIGPIPE, so that it behaves
// as it does in a user's shell.
CliRun runCli(const std::vector<std::string>& args, const Streams& streams);
// korvalen-cli with `input` as its standard input.
CliRun runCli(const std::vector<std::string>& args, const std::string& input = "");

// A file's bytes; throws std::runtime_error when it cannot be read.
std::string readFile(const std::string& path);

// A private folder, removed with what it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string path;
    // The path of a file in the folder.
    std::string at(const std::string& name) const;
    // Writes the file and gives its path.
    std::string file(const std::string& name, const std::string& bytes) const;
};

} // namespace korvalen::harness

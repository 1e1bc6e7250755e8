// Standard output that says why it failed: a full disk, /dev/full or a closed
// descriptor must reach the user as a message, never as a silent exit status.
#pragma once

#include <string>
#include <string_view>

namespace korvalen::cli {

// Writes to a file descriptor through a buffer of its own (so errno is the real reason,
// not whatever a stream library left there). After the first failure nothing more is
// written and the reason is kept. A broken pipe is not caught: the default SIGPIPE ends
// the program, as `korvalen-cli big.txt | head` expects.
class CheckedOutput {
public:
    explicit CheckedOutput(int fd) : fd_(fd) {}
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    void write(std::string_view bytes);
    // Writes what the buffer holds; true when everything written so far has arrived.
    bool flush();
    // Flushes, then closes the descriptor, whose close can report a late write error.
    bool close();
    // The system's reason for the first failure; empty while all is well.
    const std::string& failure() const { return failure_; }

private:
    void writeOut(std::string_view bytes);

    int fd_;
    std::string buffer_;
    std::string failure_;
};

} // namespace korvalen::cli

/*
 * Gathers small writes into larger ones and keeps the first error; nothing is flushed on
 * destruction, so the last bytes go out only if flush or close is called.
 */
#include "cli/checked_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korvalen::cli {

namespace {
constexpr std::size_t bufferSize = 64 * 1024;
}

void CheckedOutput::write(std::string_view bytes) {
    if (!failure_.empty())
        return;
    // With 65000 bytes held, 1000 more would make 66000, over 65536: the buffer goes out first and
    // the new bytes start the next one.
    if (buffer_.size() + bytes.size() > bufferSize) {
        flush();
        if (bytes.size() >= bufferSize) {
            writeOut(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

bool CheckedOutput::flush() {
    if (!buffer_.empty()) {
        writeOut(buffer_);
        buffer_.clear();
    }
    return failure_.empty();
}

bool CheckedOutput::close() {
    flush();
    if (fd_ >= 0) {
        // Closed whatever happens; EINTR on Linux still releases the descriptor.
        if (::close(fd_) != 0 && errno != EINTR && failure_.empty())
            failure_ = std::strerror(errno);
        // A repeated close then skips the descriptor and returns the same result.
        fd_ = -1;
    }
    return failure_.empty();
}

void CheckedOutput::writeOut(std::string_view bytes) {
    // One write may take only part of the bytes; the loop continues with the rest.
    while (!bytes.empty() && failure_.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            // n == 0 does not happen for a non-empty write; call it what it means.
            failure_ = std::strerror(n < 0 ? errno : EIO);
    }
}

} // namespace korvalen::cli

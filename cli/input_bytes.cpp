/*
 * Reads a descriptor or a file to its end into one string, or gives a ReadFailure with the reason,
 * and never holds more than the cap.
 */
#include "cli/input_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvalen::cli {

std::variant<std::string, ReadFailure> readAllBytes(int fd, std::size_t cap) {
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        // One byte past the cap is enough to know the input is beyond it.
        const std::size_t room = cap - bytes.size() + 1;
        const ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n > 0) {
            // With a cap of 10 and 8 bytes held, room is 3, and a read of 3 makes 11 and fails.
            // Since bytes never outgrows the cap, the subtraction for room cannot wrap.
            if (bytes.size() + static_cast<std::size_t>(n) > cap)
                return ReadFailure{"input is too large (over " + byteCount(cap) + ")", true};
            bytes.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return bytes;
        } else if (errno != EINTR) {
            // A read interrupted by a signal is simply repeated; other errors end the reading.
            return ReadFailure{std::strerror(errno)};
        }
    }
}

std::variant<std::string, ReadFailure> readFileBytes(const std::string& path, std::size_t cap) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadFailure{std::strerror(errno)};
    // The reason is already text by now, so close may change errno.
    auto result = readAllBytes(fd, cap);
    ::close(fd);
    return result;
}

std::string byteCount(std::size_t bytes) {
    constexpr std::size_t mebibyte = std::size_t(1) << 20;
    // 16777216 gives "16 MiB", 1572864 stays "1572864 bytes".
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace korvalen::cli

#include "cli/input_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvalen::cli {

std::variant<std::string, ReadFailure> readAllBytes(int fd) {
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0)
            bytes.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0)
            return bytes;
        else if (errno != EINTR)
            return ReadFailure{std::strerror(errno)};
    }
}

std::variant<std::string, ReadFailure> readFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadFailure{std::strerror(errno)};
    auto result = readAllBytes(fd);
    ::close(fd);
    return result;
}

} // namespace korvalen::cli

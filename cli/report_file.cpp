#include "cli/report_file.h"

#include "command/cp1251.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvalen {

namespace {

std::string systemError() {
    return std::strerror(errno);
}

// Everything or the reason; short writes and interruptions are retried.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> writeReportFile(const std::string& path,
                                           const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        std::string bad;
        std::optional<std::string> encoded = utf8ToCp1251(line, &bad);
        if (!encoded)
            return "the character '" + bad + "' cannot be written in CP1251";
        bytes += *encoded;
        bytes += "\r\n";
    }
    return writeFileBytes(path, bytes);
}

std::optional<std::string> writeFileBytes(const std::string& path, const std::string& bytes) {

    // Through a link to the file it names, as the window's save does.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return std::strerror(EISDIR);
    // A device or a pipe cannot be replaced by renaming; it is written to directly.
    if (existed && !S_ISREG(old.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return systemError();
        if (!writeAll(fd, bytes)) {
            const int error = errno;
            ::close(fd);
            return std::strerror(error);
        }
        if (::close(fd) != 0)
            return systemError();
        return std::nullopt;
    }

    // A file over the size limit fails with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return systemError();
    auto fail = [&](int error) -> std::optional<std::string> {
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::strerror(error);
    };
    // The rights an existing file had, else those a new file gets.
    mode_t mode = old.st_mode & 07777;
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    return std::nullopt;
}

} // namespace korvalen

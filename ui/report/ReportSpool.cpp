/*
 * Collects a report's bytes in memory and moves them to an open file descriptor once a mebibyte
 * has gathered. Reading hands over the part on disk first and then the buffered tail, so a spool
 * can be read without a flush. It reads by position and leaves the file offset alone, so appending
 * may go on afterwards.
 */
#include "ui/report/ReportSpool.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace korvalen::ui {

namespace {

constexpr std::size_t bufferBytes = std::size_t(1) << 20;

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was taken; a call
        // interrupted by a signal is repeated.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

std::unique_ptr<ReportSpool> ReportSpool::create() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        errno = EACCES;
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(folder);
    // Unnamed from the start where the file system can; else named and unlinked at once.
    int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Other errors, such as EACCES, skip the named fallback and reach the caller in errno.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = path + "/korvalen-report-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<ReportSpool>(new ReportSpool(fd));
}

ReportSpool::~ReportSpool() {
    ::close(fd_);
}

bool ReportSpool::write(std::string_view bytes) {
    buffer_.append(bytes);
    size_ += bytes.size();
    return buffer_.size() < bufferBytes || flush();
}

bool ReportSpool::flush() {
    const bool written = writeAll(fd_, buffer_.data(), buffer_.size());
    // Kept across the clear so that the caller sees the errno of the failed write.
    const int error = errno;
    buffer_.clear();
    errno = error;
    return written;
}

bool ReportSpool::read(const std::function<bool(std::string_view)>& piece) const {
    std::vector<char> chunk(bufferBytes);
    std::uint64_t at = 0;
    // The part on disk ends where the buffer begins: with size_ 1500000 and 451424 bytes buffered,
    // 1048576 bytes are read from the file.
    const std::uint64_t end = size_ - buffer_.size();
    while (at < end) {
        const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A file that ends before `end` sets no errno of its own, so one is supplied.
            if (got == 0)
                errno = EIO;
            return false;
        }
        at += std::uint64_t(got);
        if (!piece(std::string_view(chunk.data(), std::size_t(got))))
            return true;
    }
    return buffer_.empty() || piece(buffer_);
}

} // namespace korvalen::ui

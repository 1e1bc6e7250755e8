#include "command/file_writer.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvalen {

namespace {

constexpr std::size_t bufferSize = 64 * 1024;
// Links followed before the name counts as a loop, as the kernel counts them.
constexpr int maxLinks = 40;

// ---- the temporaries a signal handler removes ----------------------------------------

// A row is free (0), being filled (1) or names a live temporary (2). The handler reads
// only rows in state 2, whose path is complete before the state is published.
struct TemporaryRow {
    std::atomic<int> state{0};
    char path[PATH_MAX] = {};
};
constexpr int tableRows = 16;
TemporaryRow table[tableRows];

constexpr int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

void unlinkAll() noexcept {
    for (TemporaryRow& row : table)
        if (row.state.load(std::memory_order_acquire) == 2)
            ::unlink(row.path);
}

// Only async-signal-safe calls: unlink, sigaction, raise. The signal is blocked while
// the handler runs, so the raised one arrives, under the old disposition, once it
// returns.
void onSignal(int signal) {
    const int saved = errno;
    unlinkAll();
    for (int i = 0; i < 3; ++i)
        if (cleanedSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
    errno = saved;
}

// Installed on the first temporary; a signal the process ignores stays ignored.
void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 3; ++i) {
            struct sigaction current {};
            if (::sigaction(cleanedSignals[i], nullptr, &current) != 0)
                continue;
            if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
                continue;
            previousActions[i] = current;
            struct sigaction ours {};
            ours.sa_handler = onSignal;
            sigemptyset(&ours.sa_mask);
            ours.sa_flags = SA_RESTART;
            ::sigaction(cleanedSignals[i], &ours, nullptr);
        }
    });
}

// The row now naming path, or -1 when the table is full or the path too long (then only
// the ordinary failure paths remove the temporary).
int claimRow(const std::string& path) {
    installHandlers();
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < tableRows; ++i) {
        int expected = 0;
        if (table[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(table[i].path, path.c_str(), path.size() + 1);
            table[i].state.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void releaseRow(int row) {
    if (row >= 0)
        table[row].state.store(0, std::memory_order_release);
}

// ---- names ------------------------------------------------------------------------------

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a name finally stands for: links followed one by one, so that a dangling
// link gives the name it points at (to be created) rather than a failure. 0, or errno.
int resolve(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops <= maxLinks; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        link.resize(static_cast<std::size_t>(n));
        target = !link.empty() && link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    return ELOOP;
}

// A name beside the target that no one else has: pid, a counter and the clock.
std::string temporaryName(const std::string& target, unsigned attempt) {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                      static_cast<std::uint64_t>(now.tv_nsec) ^
                      (counter.fetch_add(1) + attempt) * 0xBF58476D1CE4E5B9ULL;
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i) {
        name += letters[x % 62];
        x /= 62;
    }
    return name;
}

// Writes everything. A FIFO whose reader left gives EPIPE, a file past the size limit
// EFBIG, instead of SIGPIPE or SIGXFSZ ending the window: both are held back for the
// write, and one it raised is taken away unless the caller already held it back.
int writeAll(int fd, std::string_view bytes) {
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigaddset(&held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held, &old);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error = n < 0 ? errno : EIO;
            break;
        }
    }
    const int raised = error == EPIPE ? SIGPIPE : error == EFBIG ? SIGXFSZ : 0;
    if (raised != 0 && !sigismember(&old, raised)) {
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, raised);
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, raised)) {
            const timespec none{};
            while (sigtimedwait(&one, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return error;
}

// Holds SIGINT, SIGTERM and SIGHUP back while a temporary file is made and entered in
// the table: a signal then finds it in the table, or finds no file.
class CleanedSignalsHeld {
public:
    CleanedSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : cleanedSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~CleanedSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    CleanedSignalsHeld(const CleanedSignalsHeld&) = delete;
    CleanedSignalsHeld& operator=(const CleanedSignalsHeld&) = delete;

private:
    sigset_t old_;
};

} // namespace

FileWriter::FileWriter(const std::string& path, FifoReader fifo) {
    if (path.empty()) {
        fail(ENOENT);
        return;
    }
    struct stat st {};
    // What the name stands for now, through its links. A FIFO, a device or a socket is
    // opened by the name itself: /dev/stdout's link names no path ("pipe:[1234]"), yet
    // opening it reaches the pipe.
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
        target_ = path;
        openDirect(target_, fifo);
        return;
    }
    if (const int error = resolve(path, target_)) {
        fail(error);
        return;
    }
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            fail(errno);
            return;
        }
        // A name ending in '/' names a folder that is not there.
        if (target_.back() == '/') {
            fail(EISDIR);
            return;
        }
        openReplacement(target_, false, 0, 0, 0);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(EISDIR);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        openDirect(target_, fifo);
        return;
    }
    // Replaced only where the user could write the file itself: a read-only file stays.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return;
    }
    openReplacement(target_, true, st.st_mode & 07777, st.st_uid, st.st_gid);
}

FileWriter::~FileWriter() {
    if (!finished_)
        abort();
}

void FileWriter::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

void FileWriter::openDirect(const std::string& target, FifoReader fifo) {
    direct_ = true;
    struct stat st {};
    ::stat(target.c_str(), &st);
    if (S_ISSOCK(st.st_mode)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (target.size() >= sizeof address.sun_path) {
            fail(ENAMETOOLONG);
            return;
        }
        std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
        for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
            fd_ = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
            if (fd_ < 0) {
                fail(errno);
                return;
            }
            if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                return;
            const int error = errno;
            closeFd();
            if (error != EPROTOTYPE) {
                fail(error);
                return;
            }
        }
        fail(EPROTOTYPE);
        return;
    }
    if (S_ISFIFO(st.st_mode)) {
        // Without a reader this fails at once (ENXIO) instead of blocking.
        fd_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 && errno == ENXIO && fifo == FifoReader::wait)
            fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            fail(errno);
            return;
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        return;
    }
    fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        fail(errno);
}

void FileWriter::openReplacement(const std::string& target, bool existed, unsigned mode,
                                 unsigned uid, unsigned gid) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(target, attempt);
        int error = 0;
        {
            const CleanedSignalsHeld held;
            // 0666 less the umask: what a new file of the name would have got.
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            error = errno;
            if (fd_ >= 0)
                slot_ = claimRow(name);
        }
        if (fd_ >= 0) {
            temporary_ = std::move(name);
            break;
        }
        if (error != EEXIST) {
            fail(error);
            return;
        }
    }
    if (fd_ < 0) {
        fail(EEXIST);
        return;
    }
    if (!existed)
        return;
    struct stat now {};
    if (::fstat(fd_, &now) != 0) {
        fail(errno);
        dropTemporary();
        return;
    }
    // The new file keeps the old one's owner and group, or is not made: someone else's
    // file must not quietly become ours.
    if ((now.st_uid != uid || now.st_gid != gid) && ::fchown(fd_, uid, gid) != 0) {
        fail(EPERM);
        dropTemporary();
        return;
    }
    // After the owner: changing it clears the set-user-ID and set-group-ID bits.
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        fail(errno);
        dropTemporary();
    }
}

bool FileWriter::write(std::string_view bytes) {
    if (failed() || finished_)
        return false;
    if (buffer_.size() + bytes.size() > bufferSize) {
        if (!flushBuffer())
            return false;
        if (bytes.size() >= bufferSize) {
            if (const int error = writeAll(fd_, bytes)) {
                fail(error);
                return false;
            }
            return true;
        }
    }
    buffer_.append(bytes);
    return true;
}

bool FileWriter::flushBuffer() {
    if (failed())
        return false;
    if (buffer_.empty())
        return true;
    const int error = writeAll(fd_, buffer_);
    buffer_.clear();
    if (error != 0)
        fail(error);
    return !failed();
}

bool FileWriter::commit() {
    if (finished_)
        return !failed();
    if (!flushBuffer()) {
        abort();
        return false;
    }
    if (direct_) {
        finished_ = true;
        // Closed whatever happens; EINTR on Linux still releases the descriptor.
        if (::close(fd_) != 0 && errno != EINTR)
            fail(errno);
        fd_ = -1;
        return !failed();
    }
    // A file system may report a full disk only when the data reaches it.
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno);
        abort();
        return false;
    }
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (closed != 0 && closeError != EINTR) {
        fail(closeError);
        abort();
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        abort();
        return false;
    }
    releaseRow(slot_);
    slot_ = -1;
    temporary_.clear();
    finished_ = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void FileWriter::abort() {
    closeFd();
    dropTemporary();
    buffer_.clear();
    finished_ = true;
}

void FileWriter::closeFd() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void FileWriter::dropTemporary() {
    closeFd();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    releaseRow(slot_);
    slot_ = -1;
}

int FileWriter::writeWhole(const std::string& path, std::string_view bytes, FifoReader fifo) {
    FileWriter writer(path, fifo);
    writer.write(bytes);
    writer.commit();
    return writer.error();
}

void FileWriter::removeTemporaries() noexcept {
    unlinkAll();
}

} // namespace korvalen

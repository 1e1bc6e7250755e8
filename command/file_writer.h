// The one way both programs write a file: the saved report, a matrix file, a LaTeX or
// PDF export, korvalen-cli --output.
//
// - A regular file (or a symlink to one; the link stays a link) is replaced atomically:
//   the bytes go to a temporary file made with O_EXCL in the target's folder, every write
//   checked, then fsync and rename. The old file's mode is kept, and its owner and group
//   where the process may set them; where it may not, the save is refused (EPERM) rather
//   than leaving a file that changed hands. A file the user could not write in place (a
//   read-only file) is refused (EACCES), even though its folder would let it be replaced.
// - A FIFO, a character or block device or a socket is written into, never replaced:
//   renaming a regular file over /dev/null would destroy the device node.
// - A folder is refused with EISDIR; a dangling symlink writes the file it names.
// - No temporary file outlives a failure, an abort, or SIGINT/SIGTERM/SIGHUP: the
//   temporary's path sits in a table that a signal handler unlinks before the signal
//   takes its course.
//
// Plain C++ and POSIX, so that the window and the terminal front end share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalen {

// How a FIFO with no reader is met.
enum class FifoReader {
    wait,   // block until a reader opens it, like `cat > fifo`
    refuse, // fail at once with ENXIO (the window must never freeze on it)
};

class FileWriter {
public:
    // Opens the target for writing (for a regular file: creates the temporary file).
    // A failure is kept: error() says it, and writes do nothing.
    explicit FileWriter(const std::string& path, FifoReader fifo = FifoReader::wait);
    // Aborts unless committed: the old file stays as it was.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Appends bytes (buffered, written in large blocks as they fill). False once any
    // write has failed; the first failure's errno is kept.
    bool write(std::string_view bytes);
    // Writes what is buffered, syncs and puts the file in place. True when the whole
    // file arrived; otherwise the temporary file is gone and error() says why.
    bool commit();
    // Drops the temporary file; the target stays as it was. A FIFO or device keeps what
    // was already written into it.
    void abort();

    // errno of the first failure; 0 while all is well.
    int error() const { return error_; }
    bool failed() const { return error_ != 0; }
    // Whether the target is written into directly (a FIFO, a device, a socket).
    bool direct() const { return direct_; }

    // Writes the whole bytes; 0 on success, else the errno of the failure.
    static int writeWhole(const std::string& path, std::string_view bytes,
                          FifoReader fifo = FifoReader::wait);

    // Unlinks every temporary file that is being written, from any thread. Safe to call
    // from a signal handler; a program that ends itself abruptly (_exit on exhausted
    // memory) calls it first.
    static void removeTemporaries() noexcept;

private:
    void fail(int error);
    bool flushBuffer();
    void openDirect(const std::string& target, FifoReader fifo);
    void openReplacement(const std::string& target, bool existed, unsigned mode, unsigned uid,
                         unsigned gid);
    void closeFd();
    void dropTemporary();

    int fd_ = -1;
    int error_ = 0;
    bool direct_ = false;
    bool finished_ = false;
    int slot_ = -1; // the temporary's row in the signal handler's table
    std::string target_;
    std::string temporary_;
    std::string buffer_;
};

} // namespace korvalen

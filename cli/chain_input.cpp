#include "cli/chain_input.h"

#include "arith/utf8.h"
#include "cli/grid_input.h"
#include "cli/input_bytes.h"
#include "command/cp1251.h"
#include "command/text_decoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvalen::cli {

namespace {

// The lines of a descriptor, read in chunks, each at most `cap` bytes with its line end;
// with copyTo, every byte read is written there too.
class DescriptorLines {
public:
    enum class Read { line, end, tooLong, readFailed, copyFailed };

    DescriptorLines(int fd, std::size_t cap, int copyTo = -1)
        : fd_(fd), cap_(cap), copyTo_(copyTo), chunk_(64 * 1024) {}

    Read next(std::string& line) {
        line.clear();
        for (;;) {
            if (at_ == have_) {
                if (const auto failure = refill())
                    return *failure;
                if (have_ == 0)
                    return line.empty() ? Read::end : Read::line;
            }
            const char* start = chunk_.data() + at_;
            const auto* eol = static_cast<const char*>(std::memchr(start, '\n', have_ - at_));
            const std::size_t n = eol ? static_cast<std::size_t>(eol - start) + 1 : have_ - at_;
            if (line.size() + n > cap_)
                return Read::tooLong;
            line.append(start, n);
            at_ += n;
            if (eol)
                return Read::line;
        }
    }

    // The system's reason for a failed read or copy.
    int error() const { return error_; }

private:
    // Reads the next chunk; have_ is 0 at the end.
    std::optional<Read> refill() {
        at_ = 0;
        have_ = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
            if (n >= 0) {
                have_ = static_cast<std::size_t>(n);
                break;
            }
            if (errno != EINTR) {
                error_ = errno;
                return Read::readFailed;
            }
        }
        for (std::size_t written = 0; copyTo_ >= 0 && written < have_;) {
            const ssize_t n = ::write(copyTo_, chunk_.data() + written, have_ - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                error_ = errno;
                return Read::copyFailed;
            }
        }
        return std::nullopt;
    }

    int fd_;
    std::size_t cap_;
    int copyTo_;
    std::vector<char> chunk_;
    std::size_t at_ = 0;
    std::size_t have_ = 0;
    int error_ = 0;
};

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

} // namespace

struct ChainInput::Impl {
    std::string name;
    std::size_t cap = 0;
    int source = -1; // the descriptor the input was opened on
    bool ownSource = false;
    int copy = -1;   // the temporary copy of a pipe or a terminal, or -1
    off_t start = 0; // where a file's bytes begin (standard input may be part-read)
    TextEncoding encoding = TextEncoding::utf8;

    std::optional<DescriptorLines> lines;
    bool firstLine = true;
    std::string raw;

    ~Impl() {
        if (ownSource)
            ::close(source);
        if (copy >= 0)
            ::close(copy);
    }

    std::string tooLarge() const { return "input is too large (over " + byteCount(cap) + ")"; }

    std::string failure(DescriptorLines::Read read, int error) const {
        if (read == DescriptorLines::Read::tooLong)
            return tooLarge();
        if (read == DescriptorLines::Read::copyFailed)
            return "cannot copy " + name + " to a temporary file: " + std::strerror(error);
        return "cannot read " + name + ": " + std::strerror(error);
    }

    // Reading starts again from the first byte.
    bool rewind() {
        const int fd = copy >= 0 ? copy : source;
        if (::lseek(fd, copy >= 0 ? 0 : start, SEEK_SET) < 0)
            return false;
        lines.emplace(fd, cap);
        firstLine = true;
        return true;
    }

    // The next line made UTF-8, or why there is none (Read::end at the end).
    DescriptorLines::Read nextDecoded(std::string& line) {
        const DescriptorLines::Read read = lines->next(raw);
        if (read != DescriptorLines::Read::line)
            return read;
        std::string_view bytes = raw;
        if (firstLine && encoding == TextEncoding::utf8WithBom)
            bytes.remove_prefix(utf8Bom.size());
        firstLine = false;
        if (encoding == TextEncoding::cp1251)
            line = cp1251ToUtf8(bytes);
        else
            line.assign(bytes);
        return read;
    }
};

ChainInput::ChainInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ChainInput::~ChainInput() = default;

std::variant<std::unique_ptr<ChainInput>, ChainInputFailure>
ChainInput::open(const std::string& path, std::string_view inputName, std::size_t cap) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::string(inputName);
    impl->cap = cap;
    if (path == "-") {
        impl->source = STDIN_FILENO;
    } else {
        impl->source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (impl->source < 0)
            return ChainInputFailure{"cannot read " + impl->name + ": " + std::strerror(errno)};
        impl->ownSource = true;
    }
    struct stat info {};
    if (::fstat(impl->source, &info) != 0)
        return ChainInputFailure{"cannot read " + impl->name + ": " + std::strerror(errno)};
    if (S_ISREG(info.st_mode))
        impl->start = ::lseek(impl->source, 0, SEEK_CUR);
    if (!S_ISREG(info.st_mode) || impl->start < 0) {
        // A pipe cannot be read twice: its bytes go to a file no one else can open.
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && *folder ? folder : "/tmp") + "/korvalen-XXXXXX";
        impl->copy = ::mkstemp(name.data());
        if (impl->copy < 0)
            return ChainInputFailure{"cannot copy " + impl->name +
                                     " to a temporary file: " + std::strerror(errno)};
        ::unlink(name.c_str());
    }

    // What the whole text decides: a UTF-16 byte-order mark or a NUL byte anywhere makes
    // it no text, a byte that is not UTF-8 anywhere makes all of it CP1251. A line cannot
    // cut a UTF-8 sequence, so checking line by line is checking the whole.
    bool utf16 = false;
    bool nul = false;
    bool bom = false;
    bool utf8 = true;
    {
        DescriptorLines first(impl->source, cap, impl->copy);
        std::string line;
        for (bool firstLine = true;; firstLine = false) {
            const DescriptorLines::Read read = first.next(line);
            if (read == DescriptorLines::Read::end)
                break;
            if (read != DescriptorLines::Read::line)
                return ChainInputFailure{impl->failure(read, first.error())};
            std::string_view bytes = line;
            if (firstLine) {
                utf16 = startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF");
                bom = startsWith(bytes, utf8Bom);
                if (bom)
                    bytes.remove_prefix(utf8Bom.size());
            }
            nul = nul || bytes.find('\0') != std::string_view::npos;
            utf8 = utf8 && isValidUtf8(bytes);
        }
    }
    if (utf16 || nul)
        return ChainInputFailure{impl->name + " is not a text file: " +
                                 notTextReason(utf16 ? NotText::utf16 : NotText::nulByte)};
    impl->encoding = !utf8 ? TextEncoding::cp1251
                     : bom ? TextEncoding::utf8WithBom
                           : TextEncoding::utf8;

    // The chain's layout, then the lines for the reader.
    ChainLayoutScan scan;
    if (!impl->rewind())
        return ChainInputFailure{"cannot read " + impl->name + ": " + std::strerror(errno)};
    std::string line;
    for (;;) {
        const DescriptorLines::Read read = impl->nextDecoded(line);
        if (read == DescriptorLines::Read::end)
            break;
        if (read != DescriptorLines::Read::line)
            return ChainInputFailure{impl->failure(read, impl->lines->error())};
        scan.add(line);
    }
    if (!impl->rewind())
        return ChainInputFailure{"cannot read " + impl->name + ": " + std::strerror(errno)};
    std::unique_ptr<ChainInput> input(new ChainInput(std::move(impl)));
    input->layout_ = scan.layout();
    return input;
}

bool ChainInput::next(std::string& line) {
    const DescriptorLines::Read read = impl_->nextDecoded(line);
    if (read == DescriptorLines::Read::line)
        return true;
    if (read == DescriptorLines::Read::end)
        return false;
    throw std::runtime_error(impl_->failure(read, impl_->lines->error()));
}

} // namespace korvalen::cli

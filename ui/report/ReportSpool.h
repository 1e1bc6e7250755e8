// A report too large for the pane, kept whole on disk as the saved file holds it: an
// unlinked file in the user's cache folder (not the temporary folder, which is memory
// on many systems), so nothing of it outlives the window, even after a crash, and no
// other window can see it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvalen::ui {

class ReportSpool {
public:
    // A new empty spool; nullptr with errno set when none can be made.
    static std::unique_ptr<ReportSpool> create();
    ~ReportSpool();
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    // Appends bytes; false (errno set) when they could not all be written.
    bool write(std::string_view bytes);
    // Writes what is buffered; false (errno set) on a failure.
    bool flush();
    std::uint64_t size() const { return size_; }

    // Hands the bytes written so far to `piece`, from the first, in large pieces; stops
    // when it returns false. False (errno set) when the file could not be read.
    bool read(const std::function<bool(std::string_view)>& piece) const;

private:
    explicit ReportSpool(int fd) : fd_(fd) {}
    int fd_;
    std::string buffer_;
    std::uint64_t size_ = 0;
};

} // namespace korvalen::ui

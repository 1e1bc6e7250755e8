// Writing the report to a file as the window saves it: CP1251, every line followed by
// CR LF, all or nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// Writes the lines (UTF-8) to path through a temporary file in the same folder, flushed
// to disk and then renamed over path, so that a failure leaves any old file as it was.
// An existing device or pipe (/dev/stdout) is written to directly. A line with a
// character CP1251 has no byte for is refused before anything is written.
// Returns the reason on failure, nothing on success.
std::optional<std::string> writeReportFile(const std::string& path,
                                           const std::vector<std::string>& lines);

// Writes the bytes to path in the same way (a spreadsheet, say).
std::optional<std::string> writeFileBytes(const std::string& path, const std::string& bytes);

} // namespace korvalen

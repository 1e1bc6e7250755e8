// The bytes of a saved report, as the window saves its pane and korvalen-cli --output
// writes: every line in CP1251 followed by CR LF, never a stand-in byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// One line (UTF-8) as the file holds it, CR LF included; nothing when a character has no
// byte in CP1251 (then, if given, unencodable receives the first such character).
std::optional<std::string> savedReportLine(std::string_view line,
                                           std::string* unencodable = nullptr);

// The whole file: the lines one after another, as savedReportLine makes each.
std::optional<std::string> savedReportBytes(const std::vector<std::string>& lines,
                                            std::string* unencodable = nullptr);

// Writes the lines to `path` as a saved report, through the one file writer. Nothing
// when it is written; else why not, in the system's words ("No space left on device",
// or the character that CP1251 lacks).
std::optional<std::string> writeSavedReport(const std::string& path,
                                            const std::vector<std::string>& lines);

} // namespace korvalen

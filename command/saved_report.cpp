/*
 * Encodes the report's lines one by one, joins them in memory and hands the whole to the file
 * writer; a line that cannot be encoded ends the work and travels up as an empty result.
 */
#include "command/saved_report.h"

#include "command/cp1251.h"
#include "command/file_writer.h"

#include <cstring>

namespace korvalen {

std::optional<std::string> savedReportLine(std::string_view line, std::string* unencodable) {
    std::optional<std::string> bytes = utf8ToCp1251(line, unencodable);
    if (bytes)
        *bytes += "\r\n";
    return bytes;
}

std::optional<std::string> savedReportBytes(const std::vector<std::string>& lines,
                                            std::string* unencodable) {
    std::string bytes;
    for (const std::string& line : lines) {
        std::optional<std::string> encoded = savedReportLine(line, unencodable);
        if (!encoded)
            return std::nullopt;
        bytes += *encoded;
    }
    return bytes;
}

std::optional<std::string> writeSavedReport(const std::string& path,
                                            const std::vector<std::string>& lines) {
    std::string bad;
    // Everything is encoded before the path is touched, so a character without a CP1251 byte
    // leaves the disk as it was.
    const std::optional<std::string> bytes = savedReportBytes(lines, &bad);
    if (!bytes)
        return "the character '" + bad + "' cannot be written in CP1251";
    // A nonzero result is read as an errno value.
    if (const int error = FileWriter::writeWhole(path, *bytes))
        return std::string(std::strerror(error));
    return std::nullopt;
}

} // namespace korvalen

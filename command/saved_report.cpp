#include "command/saved_report.h"

#include "command/cp1251.h"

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

} // namespace korvalen

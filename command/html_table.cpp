/*
 * Builds one HTML page as a single string, row by row, passing each cell's text through
 * appendEscaped while the markup around it goes in raw.
 */
#include "command/html_table.h"

namespace korvalen {

namespace {

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
// match no case and pass unchanged.
void appendEscaped(std::string& html, const std::string& text) {
    for (char ch : text)
        switch (ch) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += ch;
        }
}

} // namespace

std::string htmlTextTable(const GridTexts& block) {
    std::string html = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (std::int32_t r = 0; r < block.size.row; ++r) {
        html += "<tr>";
        for (std::int32_t c = 0; c < block.size.col; ++c) {
            // Single quotes hold the attribute because its value contains double ones.
            html += "<td style='mso-number-format:\"\\@\"'>";
            appendEscaped(html, block.text(r, c));
            html += "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table></body></html>\n";
}

} // namespace korvalen

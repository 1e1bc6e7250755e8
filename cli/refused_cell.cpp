/*
 * Builds the line in one pass over the bytes of the refused text, escaping as it goes.
 */
#include "cli/refused_cell.h"

namespace korvalen::cli {

std::string refusedCellLine(const Refusal& refusal) {
    std::string line =
        "cell " + std::to_string(refusal.row + 1) + "," + std::to_string(refusal.col + 1) + ": \"";
    constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : refusal.text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be escaped as
        // controls.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            line += '\\';
            line += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            // High half first, always two digits: a tab (0x09) gives \x09.
            line += hex[byte >> 4];
            line += hex[byte & 0x0F];
        } else {
            line += ch;
        }
    }
    line += '"';
    return line;
}

} // namespace korvalen::cli

// The bytes of a matrix file or of standard input, made UTF-8 text: what a spreadsheet,
// an editor or an older program may have written.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace korvalen {

enum class TextEncoding {
    utf8,        // valid UTF-8 (plain ASCII included)
    utf8WithBom, // valid UTF-8 after a byte-order mark, which is dropped
    cp1251,      // not valid UTF-8: read as the 8-bit Cyrillic code page
};

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::utf8;
};

// Why bytes are not read as text at all.
enum class NotText {
    nulByte, // a NUL byte: a binary file, or UTF-16/32 without a byte-order mark
    utf16,   // starts with a UTF-16 (or UTF-32 little-endian) byte-order mark
};

// UTF-8 when the bytes are valid UTF-8 (after an optional byte-order mark), otherwise
// CP1251; the choice is the whole text's, never a line's.
std::variant<DecodedText, NotText> decodeText(std::string_view bytes);

} // namespace korvalen

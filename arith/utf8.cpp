/*
 * Decodes UTF-8 one sequence at a time: the lead byte fixes the length and the smallest code point
 * allowed, and continuation bytes add six bits each. A whole text is valid when repeated decoding
 * reaches its end.
 */
#include "arith/utf8.h"

#include <cstdint>

namespace korvalen {

char32_t decodeUtf8(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    // Read without a bounds check, so i must be below bytes.size().
    const std::uint8_t lead = byte(i);
    length = 0;
    std::size_t n;
    char32_t cp;
    char32_t least;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > bytes.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // For C2 A0 the lead leaves 0x02, which shifts to 0x80 and joins 0x20 to give 0xA0.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    length = n;
    return cp;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        decodeUtf8(bytes, i, length);
        // Failure shows in length, not in the returned value: a zero byte also returns 0, but with
        // length 1.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace korvalen

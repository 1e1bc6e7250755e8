/*
 * Decides whether a text can serve as the decimal separator. The text must first decode as a
 * single UTF-8 character; it is then judged by byte value if one byte long, by code point if
 * longer, and the first rule it breaks is the answer. The fallback to a comma rests on the same
 * verdict.
 */
#include "arith/decimal_separator.h"

#include "arith/utf8.h"

namespace korvalen {

namespace {

// Exactly one well-formed UTF-8 character, and which.
bool isOneCharacter(std::string_view text, char32_t& cp) {
    std::size_t length = 0;
    // decodeUtf8 reads its first byte unchecked, so an empty text must not reach it; length then
    // stays 0 and the answer is false.
    cp = text.empty() ? 0 : decodeUtf8(text, 0, length);
    return length != 0 && length == text.size();
}

// Blanks and invisible characters beyond ASCII: a no-break space, the typographic
// spaces, the byte-order mark, and the C1 controls.
bool isWideBlankOrControl(char32_t cp) {
    return (cp >= 0x80 && cp <= 0xA0) || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

} // namespace

SeparatorProblem separatorProblem(std::string_view separator) {
    if (separator.empty())
        return SeparatorProblem::empty;
    char32_t cp = 0;
    if (!isOneCharacter(separator, cp))
        return SeparatorProblem::notOneCharacter;
    const char ch = separator[0];
    if (separator.size() == 1) {
        if (ch >= '0' && ch <= '9')
            return SeparatorProblem::digit;
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F)
            return SeparatorProblem::blankOrControl;
        for (char refused : std::string_view(";+-/eE\""))
            if (ch == refused)
                return SeparatorProblem::meaningful;
    } else if (isWideBlankOrControl(cp)) {
        return SeparatorProblem::blankOrControl;
    }
    return SeparatorProblem::none;
}

std::string_view usableSeparator(std::string_view separator) {
    // An accepted separator is still a view of the caller's bytes, which must outlive it.
    return separatorProblem(separator) == SeparatorProblem::none ? separator : ",";
}

} // namespace korvalen

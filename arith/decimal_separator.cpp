#include "arith/decimal_separator.h"

namespace korvalen {

namespace {

// The length of the UTF-8 sequence that the lead byte opens, or 0 when it opens none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isOneCharacter(std::string_view text) {
    if (text.empty())
        return false;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[0]));
    if (length == 0 || length != text.size())
        return false;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return false;
    if (length == 3) {
        const auto second = static_cast<unsigned char>(text[1]);
        // Overlong forms and UTF-16 surrogates are not characters.
        if ((text[0] == '\xE0' && second < 0xA0) || (text[0] == '\xED' && second >= 0xA0))
            return false;
    }
    if (length == 4) {
        const auto second = static_cast<unsigned char>(text[1]);
        if ((text[0] == '\xF0' && second < 0x90) || (text[0] == '\xF4' && second >= 0x90))
            return false;
    }
    return true;
}

// The code point of a text that isOneCharacter accepted.
char32_t codePoint(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (text.size() == 1)
        return lead;
    char32_t cp = lead & (0x7F >> text.size());
    for (std::size_t i = 1; i < text.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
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
    if (!isOneCharacter(separator))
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
    } else if (isWideBlankOrControl(codePoint(separator))) {
        return SeparatorProblem::blankOrControl;
    }
    return SeparatorProblem::none;
}

std::string_view usableSeparator(std::string_view separator) {
    return separatorProblem(separator) == SeparatorProblem::none ? separator : ",";
}

} // namespace korvalen

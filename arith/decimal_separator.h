// Which characters may be the decimal separator: what it accepts changes what numbers
// mean, so a separator that could also be read as part of a number, a sign, a fraction
// bar, an exponent, a cell separator or a quote is refused. korvalen-cli checks its
// --decimal-separator here, and the window the separator its locale gives.
#pragma once

#include <string_view>

namespace korvalen {

enum class SeparatorProblem {
    none,
    empty,           // no character at all
    notOneCharacter, // more than one character, or bytes that are no UTF-8 character
    digit,           // 0 ... 9
    blankOrControl,  // a blank, a tab, a no-break or typographic space, a control
    meaningful,      // one of ; + - / e E " that already means something in a cell
};

// Why the text cannot be the decimal separator; none when it can. It must be exactly one
// character (one UTF-8 code point).
SeparatorProblem separatorProblem(std::string_view separator);

// The separator itself where it can be one, else the comma (a locale's separator that
// fails the rule must not change what the grid's numbers mean).
std::string_view usableSeparator(std::string_view separator);

} // namespace korvalen

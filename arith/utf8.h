// The one reader of UTF-8 in the programs' own code: the code page's converter, the
// check that a file is UTF-8 and the decimal separator's rule all read it here.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvalen {

// The code point of the UTF-8 sequence at bytes[i], its length in `length`; length 0
// when it is malformed (an overlong form, a surrogate, beyond U+10FFFF, cut short).
char32_t decodeUtf8(std::string_view bytes, std::size_t i, std::size_t& length);

// Whether all of the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

} // namespace korvalen

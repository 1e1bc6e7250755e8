// The 8-bit Cyrillic code page (Windows-1251) the saved report is written in, and the
// one older matrix files come in. A table of its own, so that the terminal front end
// needs neither Qt nor the C library's converters.
#pragma once

#include "arith/utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

// Every byte has one character; 0x98, which has no printable one, is the control U+0098
// (a text holding it is refused wherever it is read as a number).
std::string cp1251ToUtf8(std::string_view bytes);

// The text in CP1251, or nothing when a character has no byte there (or the text is not
// valid UTF-8); then, if given, unencodable receives the first such character as UTF-8.
std::optional<std::string> utf8ToCp1251(std::string_view utf8, std::string* unencodable = nullptr);

} // namespace korvalen

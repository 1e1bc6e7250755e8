// Why a cell text was refused as bad input, where a likely slip can be named: a number
// written with the other decimal separator ("0.25" where the separator is the comma), or
// a fraction over zero ("1/0"). The window adds it to the refused cell's tooltip and to
// the status bar; the message box keeps the message alone.
#pragma once

#include "arith/celltext.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

// "десятичный разделитель — запятая", "знаменатель равен нулю", or nothing when the text
// is accepted or its refusal has no such reason.
std::optional<std::string> refusalHint(std::string_view text, std::string_view separator,
                                       NumberBound bound = NumberBound::classic);

} // namespace korvalen

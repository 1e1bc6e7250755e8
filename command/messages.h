// The messages the reduction shows for a refused entry, UTF-8, and which failure
// calls for which.
#pragma once

#include "arith/exceptions.h"

namespace korvalen::messages {

// A text that is not a number, or a fraction with an empty side.
inline constexpr const char* badInput = "Неверный ввод";
// A number beyond what a fraction holds.
inline constexpr const char* numberOutOfRange = "Слишком большое/маленькое число в матрице";

// The message for a failure of the cell parser: the conversion error and the silent
// abort are bad input, every other failure a number out of range.
inline const char* forFailure(const Exception& failure) {
    if (dynamic_cast<const EConvertError*>(&failure) || dynamic_cast<const EAbort*>(&failure))
        return badInput;
    return numberOutOfRange;
}

} // namespace korvalen::messages

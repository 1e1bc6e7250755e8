// How the fuzz targets stop at the first violated property.
#pragma once

namespace korvalen::fuzz {

// A failed property is a crash, which libFuzzer records with its input.
inline void check(bool holds) {
    if (!holds)
        __builtin_trap();
}

} // namespace korvalen::fuzz

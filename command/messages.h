// The messages the reduction shows for a refused entry, UTF-8.
#pragma once

namespace korvalen::messages {

// A text that is not a number, or a fraction with an empty side.
inline constexpr const char* badInput = "Неверный ввод";
// A number beyond what a fraction holds.
inline constexpr const char* numberOutOfRange = "Слишком большое/маленькое число в матрице";

} // namespace korvalen::messages

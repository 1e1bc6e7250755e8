// The whole input, read with the system's own calls so that a failure keeps its reason:
// a closed standard input is "Bad file descriptor", not an empty matrix. Reading stops
// at a cap, so that /dev/zero or an endless pipe ends with a message rather than with
// all of memory.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace korvalen::cli {

struct ReadFailure {
    std::string reason;    // the system's text for errno, or why the input is too large
    bool tooLarge = false; // more bytes than the cap
};

// Reads the descriptor to its end; more than cap bytes is a failure ("input is too large
// (over 16 MiB)"), found as soon as the byte after the cap arrives.
std::variant<std::string, ReadFailure> readAllBytes(int fd, std::size_t cap);
// Opens the file, reads it to its end as readAllBytes does and closes it.
std::variant<std::string, ReadFailure> readFileBytes(const std::string& path, std::size_t cap);

// "16 MiB" for whole mebibytes, else "N bytes".
std::string byteCount(std::size_t bytes);

} // namespace korvalen::cli

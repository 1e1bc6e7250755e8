// The whole input, read with the system's own calls so that a failure keeps its reason:
// a closed standard input is "Bad file descriptor", not an empty matrix.
#pragma once

#include <string>
#include <variant>

namespace korvalen::cli {

struct ReadFailure {
    std::string reason; // the system's text for errno
};

// Reads the descriptor to its end.
std::variant<std::string, ReadFailure> readAllBytes(int fd);
// Opens the file, reads it to its end and closes it.
std::variant<std::string, ReadFailure> readFileBytes(const std::string& path);

} // namespace korvalen::cli

// korvalen-cli --check: a worked chain of matrices from a file, one verdict line per step
// and the final verdict on standard output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalen::cli {

struct CheckRequest {
    std::string decimalSeparator = ",";
    std::size_t memoryLimit = 0; // 0: half of physical memory
    // The most bytes of one matrix's text, and of one line (--max-input); the chain
    // itself may be any length.
    std::size_t maxInput = 0;
};

// Reads the chain from the file (path "-": standard input; UTF-8, or CP1251 when it is
// not UTF-8) as a stream and checks it as it reads, printing each verdict as it comes.
// The exit status: 0 every step right and the last matrix the reduced form of the first,
// 1 a wrong step or an unfinished reduction, 2 an unreadable or too large input (stderr
// says where), a chain of one matrix, no matrix, out of memory or a failed write.
int runCheck(const std::string& path, std::string_view inputName, const CheckRequest& request);

} // namespace korvalen::cli

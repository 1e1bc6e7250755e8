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
};

// Reads the chain from the bytes (UTF-8, or CP1251 when they are not UTF-8) and checks it
// as it reads, printing each verdict as it comes. The exit status: 0 every step right and
// the last matrix the reduced form of the first, 1 a wrong step or an unfinished
// reduction, 2 an unreadable chain (stderr says where), a chain of one matrix, no
// matrix, out of memory or a failed write.
int runCheck(std::string_view bytes, std::string_view inputName, const CheckRequest& request);

} // namespace korvalen::cli

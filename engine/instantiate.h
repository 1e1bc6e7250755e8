// Each file of the engine defines some members of basic_matrix or basic_matstream
// and instantiates them here for both integer types.
#pragma once

#include <cstdint>
#include <gmpxx.h>

#define KORVALEN_FOR_EACH_INT(X)                                                                   \
    X(std::int32_t)                                                                                \
    X(mpz_class)

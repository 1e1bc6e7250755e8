#include "arith/compl.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // As the program does at start: zero and one get their values before any use.
    korvalen::initConstants();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

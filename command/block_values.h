// The exact values of every block of a kept stream, for the readers of all its numbers
// (a workbook's copy of the report, the variants' checks). A run leaves only the values
// of its first and its last block (ReduceOptions): copying every block's values as it
// runs would cost the window as much again as the reduction, so they are found here,
// afterwards, one block at a time, by the row operations each block lists.
#pragma once

#include "command/exact_block.h"
#include "command/steps.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace korvalen {

// Hands `each` every block's index and values in order, one block's values at a time,
// until it returns false: the first block's are `first`, each later block's are the
// block before it with the block's operations applied in their order. The operations
// must be the stream's own (its sink wanted them, as by default). Throws
// std::invalid_argument when `first` or `last` is not of the blocks' size, and, after
// the last block, std::logic_error with an internal-error message when the operations
// did not end in `last`.
void forEachBlockValues(const std::vector<Step>& steps, const ExactBlock& first,
                        const ExactBlock& last,
                        const std::function<bool(std::size_t, const ExactBlock&)>& each);

} // namespace korvalen

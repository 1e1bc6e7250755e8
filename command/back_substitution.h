// The Gauss method's обратный ход: a system A|b in row echelon form solved from its
// last basic unknown up to its first, each one's line written as a textbook does.
#pragma once

#include "command/exact_block.h"
#include "engine/rasm.h"

#include <string>
#include <vector>

namespace korvalen {

// What follows the last block of the Gauss method for a system of `size` (the last
// column b), read from that block's values: an empty line, "обратный ход:", then one
// line per basic unknown from the last to the first, "x3 = -1", "x2 = 3 - 1/2*x3 = 7/2"
// (the unknown from its row, then with the unknowns found below put in). Nothing for a
// system that is inconsistent or has no unknowns.
std::vector<std::string> backSubstitutionLines(const ExactBlock& echelon, rasm size);

} // namespace korvalen

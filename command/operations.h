// The row operations behind a printed block, one line each, as korvalen-cli --explain
// prints them before the block.
#pragma once

#include "command/steps.h"

#include <string>
#include <vector>

namespace korvalen {

// "> R2 <-> R3", "> R3 += -3/2 R1", "> R1 *= 1/5": rows counted from 1, factors as the
// report writes values. Replaying them on the block before gives this block.
std::vector<std::string> explainLines(const Step& step);

// One operation's line.
std::string explainLine(const RowOp& op);

} // namespace korvalen

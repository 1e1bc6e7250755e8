// What the matrix throws from inside a long operation (a row of large numbers, a block's
// texts) once its stop flag is set: the run under way ends at once instead of at the
// next row operation. The matrix is then half changed and is to be discarded.
#pragma once

namespace korvalen {

struct Interrupted {};

} // namespace korvalen

// Memory a run or a cleared pane let go of goes back to the system. The C library keeps
// freed memory for later allocations, per thread that made it: after a run of large
// numbers on worker threads, and a report of tens of megabytes, that is hundreds of
// megabytes the window would go on holding.
#pragma once

namespace korvalen::ui {

// Returns the freed memory of every heap to the system, on a pool thread (it takes a
// moment on a large heap, and the window must not wait).
void returnFreedMemory();

} // namespace korvalen::ui

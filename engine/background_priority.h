// The threads of a reduction run below the thread that started the program (the
// window's): on a busy machine the run slows down, not the window.
#pragma once

namespace korvalen {

// Lowers the calling thread's scheduling priority (its nice value, which Linux keeps per
// thread) a few steps below the process's main thread; calling it again changes nothing.
// A system that refuses leaves the priority as it was.
void runInBackground();

} // namespace korvalen

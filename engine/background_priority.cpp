#include "engine/background_priority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvalen {

namespace {

// Enough for the scheduler to favour the window's thread clearly, not so much that a
// run on an idle machine is slower: an idle processor runs any nice value at full speed.
constexpr int stepsBelow = 5;

} // namespace

void runInBackground() {
    // The process's nice value is the main thread's (its id is the process id).
    errno = 0;
    const int main = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (main == -1 && errno != 0)
        return;
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    // Raising a nice value needs no privilege; it is never lowered back here.
    const int wanted = std::min(19, main + stepsBelow);
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (now == -1 && errno != 0)
        return;
    if (now < wanted)
        setpriority(PRIO_PROCESS, self, wanted);
}

} // namespace korvalen

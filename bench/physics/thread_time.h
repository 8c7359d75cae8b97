// The thread's own CPU time in milliseconds: other work on a shared machine does not count
// against what a benchmark times.
#pragma once

#include <time.h>

namespace sb {

inline double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace sb

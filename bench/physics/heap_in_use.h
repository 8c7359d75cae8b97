// What the program holds on the heap right now: what malloc handed out and was not given
// back, not what the allocator keeps mapped for reuse (RSS counts that too).
#pragma once

#include <malloc.h>

#include <cstddef>

namespace sb {

inline size_t heapInUseBytes() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

}  // namespace sb

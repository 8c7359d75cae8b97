// Bullet's task scheduler: created once, on first use, and resized by each world that asks.
#include "platform/physics/physics_threads.h"

#include <LinearMath/btThreads.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "platform/core/log.h"

namespace sb {

namespace {

// Bullet's own pool (one job queue per worker, work stealing); it puts its workers to sleep
// after each step. Uninstalled before it goes, so no world can reach a freed scheduler.
struct SchedulerHolder {
    std::unique_ptr<btITaskScheduler> scheduler{btCreateDefaultTaskScheduler()};
    ~SchedulerHolder() {
        if (scheduler) btSetTaskScheduler(btGetSequentialTaskScheduler());
    }
};

btITaskScheduler* scheduler() {
    static SchedulerHolder holder;
    return holder.scheduler.get();
}

}  // namespace

int defaultPhysicsThreads() {
#if BT_THREADSAFE
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, kMaxPhysicsThreads);
#else
    return 1;  // Bullet built without threads (the browser build)
#endif
}

bool usePhysicsThreads(int threads) {
    btITaskScheduler* s = scheduler();
    if (!s) {
        static bool told = false;
        if (!told) Log::warning("physics: this build of Bullet has no threads, stepping on one");
        told = true;
        return false;
    }
    // Worlds of different counts may share the process: each asks again before it steps.
    int n = std::clamp(threads, 1, kMaxPhysicsThreads);
    if (s->getNumThreads() != n) s->setNumThreads(n);
    if (btGetTaskScheduler() != s) btSetTaskScheduler(s);
    return true;
}

}  // namespace sb

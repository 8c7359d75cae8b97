// The physics' task scheduler: a few worker threads that share Bullet's parallel loops with
// the main thread. Bullet's own scheduler keeps its idle workers polling a clock and hands
// out its jobs per thread queue; on a busy machine its main thread did nearly all the work
// while the workers spun. Here every thread claims the next chunk of a loop from one
// counter, and an idle worker spins only briefly before it blocks. Workers are started as
// the count asks for them: a page has only the few it set aside before the game started.
#include "platform/physics/physics_threads.h"

#include <LinearMath/btThreads.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace sb {

namespace {

#if BT_THREADSAFE

void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A worker blocks on the loop counter until it moves past `seen`. Emscripten's libc++ waits
// on an atomic by polling with a growing sleep (milliseconds late for the next step); its
// futex wakes at once. The futex watches the counter's low word, which every loop changes.
void waitPast(std::atomic<uint64_t>& counter, uint64_t seen) {
#ifdef __EMSCRIPTEN__
    static_assert(sizeof(std::atomic<uint64_t>) == sizeof(uint64_t), "a plain 64-bit word");
    if (counter.load(std::memory_order_acquire) == seen)
        emscripten_futex_wait(&counter, static_cast<uint32_t>(seen), INFINITY);
#else
    counter.wait(seen, std::memory_order_acquire);
#endif
}

void wakeAll(std::atomic<uint64_t>& counter) {
#ifdef __EMSCRIPTEN__
    emscripten_futex_wake(&counter, INT_MAX);
#else
    counter.notify_all();
#endif
}

class PhysicsTaskScheduler final : public btITaskScheduler {
public:
    PhysicsTaskScheduler() : btITaskScheduler("sandbox physics") {}
    ~PhysicsTaskScheduler() override {
        stop_.store(true);
        generation_.fetch_add(1, std::memory_order_release);
        wakeAll(generation_);
        for (std::thread& t : workers_)
            t.join();
    }

    int getMaxNumThreads() const override { return kMaxPhysicsThreads; }
    int getNumThreads() const override { return threads_; }
    // Called between loops only (a world sets its count before it steps).
    void setNumThreads(int n) override {
        threads_ = std::clamp(n, 1, kMaxPhysicsThreads);
        for (int i = static_cast<int>(workers_.size()) + 1; i < threads_; ++i)
            workers_.emplace_back([this, i] { workerLoop(i); });
    }

    void parallelFor(int begin, int end, int grain, const btIParallelForBody& body) override {
        Loop loop{&body, nullptr, begin, end, std::max(grain, 1)};
        if (!share(loop)) body.forLoop(begin, end);
    }

    btScalar parallelSum(int begin, int end, int grain, const btIParallelSumBody& body) override {
        Loop loop{nullptr, &body, begin, end, std::max(grain, 1)};
        if (!share(loop)) return body.sumLoop(begin, end);
        // Added in chunk order, so the total does not depend on which thread ran which chunk.
        btScalar total = 0;
        for (btScalar s : sums_)
            total += s;
        return total;
    }

private:
    struct Loop {
        const btIParallelForBody* forBody;
        const btIParallelSumBody* sumBody;
        int begin, end, grain;
        int chunks = 0;
    };
    static constexpr int kSpinsBeforeBlocking = 4000;  // some tens of microseconds
    static constexpr uint64_t kSpent = 0xffffffffu;    // a claim past any loop's chunks

    // Runs the loop on the workers and this thread; false when it is better run inline.
    bool share(Loop& loop) {
        loop.chunks = (loop.end - loop.begin + loop.grain - 1) / loop.grain;
        if (threads_ < 2 || loop.chunks < 2 || running_.exchange(true)) return false;
        loop_ = loop;
        chunks_.store(loop.chunks, std::memory_order_release);
        if (loop.sumBody) sums_.assign(loop.chunks, 0);
        done_.store(0, std::memory_order_relaxed);
        uint64_t gen = generation_.load(std::memory_order_relaxed) + 1;
        // A chunk is claimed together with the loop's generation: a worker that wakes late
        // can never take a chunk of the next loop for one of this one.
        claim_.store(gen << 32, std::memory_order_relaxed);
        generation_.store(gen, std::memory_order_release);
        wakeAll(generation_);
        runChunks(gen);
        for (int spins = 0; done_.load(std::memory_order_acquire) < loop.chunks; ++spins)
            if (spins < kSpinsBeforeBlocking)
                cpuPause();
            else
                std::this_thread::yield();
        // Every chunk is claimed, but a worker late for this loop may still hold the last
        // claim it read and set it against the next loop's chunk count: marking the claim
        // spent makes its claim fail, so it can never run a chunk of the next loop's body.
        claim_.store(gen << 32 | kSpent, std::memory_order_release);
        running_.store(false);
        return true;
    }

    void runChunks(uint64_t gen) {
        for (;;) {
            uint64_t c = claim_.load(std::memory_order_acquire);
            // A worker late for this loop may look while the next one is being set up: only
            // atomics until it holds a chunk, which keeps the loop from finishing.
            if ((c >> 32) != gen ||
                (c & kSpent) >= static_cast<uint64_t>(chunks_.load(std::memory_order_acquire)))
                return;
            if (!claim_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) continue;
            int chunk = static_cast<int>(c & 0xffffffffu);
            int from = loop_.begin + chunk * loop_.grain;
            int to = std::min(from + loop_.grain, loop_.end);
            if (loop_.forBody)
                loop_.forBody->forLoop(from, to);
            else
                sums_[chunk] = loop_.sumBody->sumLoop(from, to);
            done_.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    void workerLoop(int index) {
        uint64_t seen = 0;
        for (;;) {
            uint64_t gen = generation_.load(std::memory_order_acquire);
            // A worker the current count leaves out blocks at once: spinning through every
            // loop of the step, the spare ones cost more CPU than the working ones.
            int spinsLeft = index < threads_ ? kSpinsBeforeBlocking : 0;
            for (int spins = 0; gen == seen && spins < spinsLeft; ++spins) {
                cpuPause();
                gen = generation_.load(std::memory_order_acquire);
            }
            if (gen == seen) {
                waitPast(generation_, seen);
                continue;
            }
            seen = gen;
            if (stop_.load()) return;
            if (index < threads_) runChunks(gen);
        }
    }

    std::vector<std::thread> workers_;
    std::atomic<int> threads_{1};
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint64_t> claim_{0};
    std::atomic<int> chunks_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    Loop loop_{};
    std::vector<btScalar> sums_;
};

// Uninstalled before it goes, so no world can reach a freed scheduler.
struct SchedulerHolder {
    std::unique_ptr<btITaskScheduler> scheduler = std::make_unique<PhysicsTaskScheduler>();
    ~SchedulerHolder() { btSetTaskScheduler(btGetSequentialTaskScheduler()); }
};

btITaskScheduler* scheduler() {
#ifdef __EMSCRIPTEN__
    // The page's one-thread build links the same objects without threads.
    if (!emscripten_has_threading_support()) return nullptr;
#endif
    static SchedulerHolder holder;
    return holder.scheduler.get();
}

#else

btITaskScheduler* scheduler() {
    return nullptr;  // Bullet built without threads
}

#endif

}  // namespace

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

#pragma once

#include <coroutine>
#include <functional>
#include <utility>

// Timed routines: C++20 coroutines that wait some seconds of game time, one frame, or until
// a condition holds, and resume on a later frame. Write them as member functions returning
// Routine and start them with Component::startRoutine:
//
//     Routine Fuse::burn() {
//         co_await WaitSeconds{3.0f};
//         explode();
//     }
namespace sb {

enum class WaitKind { None, Seconds, Frame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0.0f;
        std::function<bool()> waitUntil;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body runs at once, up to its first wait.
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool done() const { return !handle_ || handle_.done(); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits this many seconds of game time (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::Seconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame (goes on whatever the time scale).
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

// Waits until the condition holds, tested once a frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().waitKind = WaitKind::Until;
        h.promise().waitUntil = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace sb

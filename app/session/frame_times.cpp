/*
 * Keeps two lists of durations in seconds and turns them into medians in milliseconds when asked.
 * Both lists grow and empty together, so one frame count serves for both. Nothing is cached: each
 * query copies a list and partly sorts it, so its cost grows with the length of the run.
 */
#include "session/frame_times.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene/world.h"
#include "session/script_runner.h"

namespace sb {

namespace {

// Takes a copy because nth_element reorders it. For 4, 1, 3 and 2 ms the upper middle is 3, the
// largest value before it is 2, and the median is 2.5.
double medianMs(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    double upper = *mid;
    if (v.size() % 2 == 1) return upper * 1000.0;
    double lower = *std::max_element(v.begin(), mid);
    // The factor 500 is the halving and the 1000 ms of a second in one.
    return (lower + upper) * 500.0;
}

}  // namespace

void FrameTimes::add(double frameSeconds, double physicsSeconds) {
    frames_.push_back(frameSeconds);
    physics_.push_back(physicsSeconds);
}

void FrameTimes::reset() {
    frames_.clear();
    physics_.clear();
}

double FrameTimes::medianFrameMs() const {
    return medianMs(frames_);
}

double FrameTimes::medianPhysicsMs() const {
    return medianMs(physics_);
}

std::string FrameTimes::summary() const {
    return fmt::format("frame times: median {:.2f} ms (physics {:.2f} ms) over {} frames",
                       medianFrameMs(), medianPhysicsMs(), count());
}

nlohmann::json FrameTimes::toJson() const {
    return {{"frames", count()},
            {"medianFrameMs", medianFrameMs()},
            {"medianPhysicsMs", medianPhysicsMs()}};
}

void registerFrameTimeSteps() {
    ScriptRunner::registerStep("reset_frame_times", [](World& world, const nlohmann::json&) {
        // Headless runs measure nothing: the step has nothing to restart there.
        if (FrameTimes* times = world.module<FrameTimes>()) times->reset();
        return StepResult{};
    });
}

}  // namespace sb

#include "session/frame_times.h"

#include <algorithm>

#include <fmt/format.h>

namespace sb {

namespace {

double medianMs(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    double upper = *mid;
    if (v.size() % 2 == 1) return upper * 1000.0;
    double lower = *std::max_element(v.begin(), mid);
    return (lower + upper) * 500.0;
}

}  // namespace

void FrameTimes::add(double frameSeconds, double physicsSeconds) {
    frames_.push_back(frameSeconds);
    physics_.push_back(physicsSeconds);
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

}  // namespace sb

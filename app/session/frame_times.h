#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/world_module.h"

namespace sb {

// Real time spent in each frame and in its physics steps, for comparing builds (desktop and
// browser) on one scene: medians are robust to the odd slow frame a page or a desktop has.
// The window loops add it to their world; the script step
// {"step": "reset_frame_times"} starts the count afresh (after a heap has been built, say).
class FrameTimes : public WorldModule {
public:
    void add(double frameSeconds, double physicsSeconds);
    void reset();
    int count() const { return static_cast<int>(frames_.size()); }
    // Medians in milliseconds (0 with no frames).
    double medianFrameMs() const;
    double medianPhysicsMs() const;
    // "frame times: median 4.21 ms (physics 1.30 ms) over 600 frames"
    std::string summary() const;
    nlohmann::json toJson() const;

private:
    std::vector<double> frames_, physics_;
};

// Registers the "reset_frame_times" script step.
void registerFrameTimeSteps();

}  // namespace sb

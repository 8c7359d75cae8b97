#pragma once

#include <array>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sb {

// Where the time of each frame went, phase by phase, for a report at the end of a run.
// The World fills it while one is attached; modules are counted under the phase their
// type was given (physics, render, audio), anything else under "engine".
class FrameProfile {
public:
    enum Phase { Input, Components, Physics, Render, Audio, Engine, kPhaseCount };
    static const char* phaseName(Phase p);

    void assign(std::type_index moduleType, Phase p) { modulePhase_[moduleType] = p; }
    Phase phaseOf(std::type_index moduleType) const;

    void beginFrame();
    void add(Phase p, double seconds) { current_[p] += seconds; }
    void endFrame(double frameSeconds);

    int frames() const { return static_cast<int>(frames_.size()); }
    // Per phase and for whole frames: median, 90th and 99th percentile and the worst, in ms.
    std::string report() const;

private:
    std::unordered_map<std::type_index, Phase> modulePhase_;
    std::array<double, kPhaseCount> current_{};
    std::vector<std::array<double, kPhaseCount>> samples_;
    std::vector<double> frames_;
};

}  // namespace sb

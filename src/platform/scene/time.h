#pragma once

#include <array>
#include <cstdint>

namespace sb {

// Game time of one world. Frame time = min(real elapsed, 0.1 s) x time scale; the time
// scale is one process-wide value that survives scene loads.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int kMaxFixedStepsPerFrame = 5;

    static float timeScale();
    static void setTimeScale(float scale);

    // Inside a physics tick this is the fixed step, as a physics tick expects.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    // Seconds of game time since the world started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Advances one frame by `realElapsed` seconds; returns the number of fixed steps due.
    int beginFrame(float realElapsed);
    void setInFixedStep(bool v) { inFixedStep_ = v; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::array<float, 8> history_{};
    int historyCount_ = 0;
    int historyNext_ = 0;
};

}  // namespace sb

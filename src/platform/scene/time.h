#pragma once

#include <array>
#include <cstdint>

namespace sb {

// Game time of one world. Frame time = min(real elapsed, 0.1 s) x effective time scale.
//
// Two process-wide factors make the effective time scale, and they never write each other:
// - the time scale, the game's own: the settings window, the pause, the interstitials and the
//   maps' time fix set it to 0 and back to 1;
// - the player's speed (1, 1/2 or 1/4) and the player's pause, set only by the map's time
//   controls.
// Effective = time scale x player's speed, or 0 while the player has paused. So slow motion
// survives the game stopping and restarting time, and the game's 0 still stops everything.
// While the player has paused, a frame step advances the next frame by exactly one fixed step
// of game time, unless the game's own time scale is 0.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int kMaxFixedStepsPerFrame = 5;

    static float timeScale();
    static void setTimeScale(float scale);

    static float playerSpeed();
    // Kept in (0, 1]; anything else leaves the speed as it was.
    static void setPlayerSpeed(float speed);
    static bool playerPaused();
    static void setPlayerPaused(bool paused);
    // Asks for one fixed step of game time on the next frame; only while the player has paused.
    static void requestFrameStep();
    // Normal speed, not paused, no step waiting: how every scene starts.
    static void resetPlayerControl();
    static float effectiveTimeScale();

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

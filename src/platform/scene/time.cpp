/*
 * Turns the real time between frames into game time and a number of fixed steps. Each beginFrame
 * call applies the time scale and the player's speed, pause or single-step request, advances the
 * clocks and returns how many fixed steps are due.
 */
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace sb {

namespace {
float gTimeScale = 1.0f;
float gPlayerSpeed = 1.0f;
bool gPlayerPaused = false;
bool gStepRequested = false;
}  // namespace

float Time::timeScale() {
    return gTimeScale;
}

void Time::setTimeScale(float scale) {
    // A negative or broken scale would run time backwards or poison every countdown.
    gTimeScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

float Time::playerSpeed() {
    return gPlayerSpeed;
}

void Time::setPlayerSpeed(float speed) {
    // A speed outside this range leaves the old one in force: the player can slow the game down
    // but not speed it up.
    if (std::isfinite(speed) && speed > 0.0f && speed <= 1.0f) gPlayerSpeed = speed;
}

bool Time::playerPaused() {
    return gPlayerPaused;
}

void Time::setPlayerPaused(bool paused) {
    gPlayerPaused = paused;
    if (!paused) gStepRequested = false;
}

void Time::requestFrameStep() {
    if (gPlayerPaused) gStepRequested = true;
}

void Time::resetPlayerControl() {
    gPlayerSpeed = 1.0f;
    gPlayerPaused = false;
    gStepRequested = false;
}

float Time::effectiveTimeScale() {
    return gPlayerPaused ? 0.0f : gTimeScale * gPlayerSpeed;
}

int Time::beginFrame(float realElapsed) {
    if (!std::isfinite(realElapsed) || realElapsed < 0.0f) realElapsed = 0.0f;
    // The cap also holds for the unscaled clock, which therefore falls behind real time after a
    // long stall.
    unscaledDeltaTime_ = std::min(realElapsed, kMaxFrameTime);
    deltaTime_ = unscaledDeltaTime_ * effectiveTimeScale();
    // A request lasts one frame. Pausing makes the delta 0, so it is replaced by one fixed step's
    // worth; with a time scale of 0 the request is used up and the game stays still.
    if (gStepRequested) {
        gStepRequested = false;
        if (gPlayerPaused && gTimeScale > 0.0f) deltaTime_ = kFixedDeltaTime;
    }
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;

    history_[historyNext_] = deltaTime_;
    historyNext_ = (historyNext_ + 1) % static_cast<int>(history_.size());
    historyCount_ = std::min(historyCount_ + 1, static_cast<int>(history_.size()));
    float sum = 0.0f;
    for (int i = 0; i < historyCount_; ++i)
        sum += history_[i];
    smoothDeltaTime_ = sum / static_cast<float>(historyCount_);

    accumulator_ += deltaTime_;
    int steps = 0;
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    while (accumulator_ >= kFixedDeltaTime - 1e-6 && steps < kMaxFixedStepsPerFrame) {
        // The rest is carried over: from an empty accumulator, 1.5 steps' worth of time gives one
        // step now and keeps half a step for the next frame.
        accumulator_ -= kFixedDeltaTime;
        ++steps;
    }
    // After a long stall, drop what is left instead of trying to catch up forever.
    if (steps == kMaxFixedStepsPerFrame)
        accumulator_ = std::min(accumulator_, double(kFixedDeltaTime));
    // The tolerance lets a step run slightly early, which can leave a tiny negative rest.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return steps;
}

}  // namespace sb

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/world_module.h"

namespace sb {

class World;

// One vibration the game asked for.
struct HapticPulse {
    float seconds = 0.0f;
    float strength = 0.0f;  // 0..1
};

// The device side of haptics: a phone's vibrator or a pad's rumble.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void pulse(const HapticPulse& p) = 0;
    // What the player feels it through, for the log ("SDL haptic", "navigator.vibrate").
    virtual std::string name() const = 0;
};

// Short vibrations for touch feedback (a body caught, a body let go). Without a device that
// can vibrate the calls are silent; headless runs record them for tests. Components reach
// it through world.module<Haptics>().
class Haptics : public WorldModule {
public:
    // Pulses longer or stronger than this are cut to it: feedback, never a buzzer.
    static constexpr float kMaxSeconds = 0.5f;

    explicit Haptics(std::unique_ptr<HapticsBackend> backend = nullptr);

    // Plays one pulse; a non-finite or non-positive length plays nothing.
    void pulse(float seconds, float strength);
    bool hasDevice() const { return backend_ != nullptr; }
    // Every pulse asked for, device or not, in order (the record tests read).
    const std::vector<HapticPulse>& recorded() const { return recorded_; }

private:
    std::unique_ptr<HapticsBackend> backend_;
    std::vector<HapticPulse> recorded_;
};

// The device's vibrator or rumble where there is one (SDL natively, the page's
// navigator.vibrate in the browser), nothing otherwise. Null when there is none.
std::unique_ptr<HapticsBackend> openDeviceHaptics();

// Headless runs get the recording module alone; windowed runs the device's backend if any.
void installHaptics(World& world, bool headless);

}  // namespace sb

#include "platform/input/haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace sb {

Haptics::Haptics(std::unique_ptr<HapticsBackend> backend) : backend_(std::move(backend)) {}

void Haptics::pulse(float seconds, float strength) {
    if (!std::isfinite(seconds) || !(seconds > 0.0f) || !std::isfinite(strength)) return;
    HapticPulse p{std::min(seconds, kMaxSeconds), std::clamp(strength, 0.0f, 1.0f)};
    recorded_.push_back(p);
    // Only the last few matter to a test; a long session must not grow the record for ever.
    if (recorded_.size() > 256) recorded_.erase(recorded_.begin(), recorded_.begin() + 128);
    if (backend_) backend_->pulse(p);
}

#if !defined(SANDBOX_HAVE_SDL) && !defined(__EMSCRIPTEN__)
// A build with neither SDL nor the browser has no device to vibrate.
std::unique_ptr<HapticsBackend> openDeviceHaptics() {
    return nullptr;
}
#endif

void installHaptics(World& world, bool headless) {
    if (headless) {
        world.addModule<Haptics>();
        return;
    }
    auto backend = openDeviceHaptics();
    if (backend)
        Log::info("haptics: " + backend->name());
    else
        Log::info("haptics: this device cannot vibrate; touch feedback is silent");
    world.addModule<Haptics>(std::move(backend));
}

}  // namespace sb

#include <emscripten.h>

#include <cmath>

#include "platform/input/haptics.h"

// Vibration in the page: navigator.vibrate, where the browser has it (Android's Chrome and
// Firefox; not iOS Safari, where the game simply stays silent).
namespace sb {

namespace {

// clang-format off
EM_JS(int, sbCanVibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

EM_JS(void, sbVibrate, (int ms), {
    try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

class BrowserVibrate : public HapticsBackend {
public:
    void pulse(const HapticPulse& p) override {
        sbVibrate(static_cast<int>(std::lround(p.seconds * 1000.0f)));
    }
    std::string name() const override { return "navigator.vibrate"; }
};

}  // namespace

std::unique_ptr<HapticsBackend> openDeviceHaptics() {
    if (!sbCanVibrate()) return nullptr;
    return std::make_unique<BrowserVibrate>();
}

}  // namespace sb

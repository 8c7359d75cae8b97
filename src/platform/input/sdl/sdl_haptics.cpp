/*
 * Finds a device that can vibrate and wraps it in a backend that plays pulses on it. The search
 * opens candidates in turn, closes those that can't rumble and gives the first that can to a
 * wrapper, which then owns the handle and closes it when destroyed. A null result means that
 * neither kind of device was usable.
 */
#include <SDL.h>

#include <cmath>

#include "platform/input/haptics.h"

// Vibration through SDL: the first haptic device that can rumble (a phone's vibrator on
// Android, a pad's motors on a desktop), else the first game controller with rumble.
namespace sb {

namespace {

// Rounds to the nearest millisecond, so 0.05 seconds gives 50 and anything under half a
// millisecond gives 0. The result is unsigned, so seconds must not be negative.
Uint32 milliseconds(const HapticPulse& p) {
    return static_cast<Uint32>(std::lround(p.seconds * 1000.0f));
}

class SdlHaptic : public HapticsBackend {
public:
    explicit SdlHaptic(SDL_Haptic* h) : haptic_(h) {}
    ~SdlHaptic() override { SDL_HapticClose(haptic_); }
    // A copy would hold the same handle and close it a second time.
    SdlHaptic(const SdlHaptic&) = delete;
    SdlHaptic& operator=(const SdlHaptic&) = delete;

    void pulse(const HapticPulse& p) override {
        SDL_HapticRumblePlay(haptic_, p.strength, milliseconds(p));
    }
    std::string name() const override { return "SDL haptic rumble"; }

private:
    SDL_Haptic* haptic_;
};

class SdlPadRumble : public HapticsBackend {
public:
    explicit SdlPadRumble(SDL_GameController* c) : pad_(c) {}
    ~SdlPadRumble() override { SDL_GameControllerClose(pad_); }
    SdlPadRumble(const SdlPadRumble&) = delete;
    SdlPadRumble& operator=(const SdlPadRumble&) = delete;

    void pulse(const HapticPulse& p) override {
        // Scales a strength from 0 to 1 to SDL's 16-bit motor range: 0.5 becomes 32768. A larger
        // strength would not fit the type. Both motors get the same value.
        auto motor = static_cast<Uint16>(std::lround(p.strength * 0xFFFF));
        SDL_GameControllerRumble(pad_, motor, motor, milliseconds(p));
    }
    std::string name() const override { return "SDL game controller rumble"; }

private:
    SDL_GameController* pad_;
};

std::unique_ptr<HapticsBackend> openHapticDevice() {
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL plays a simple rumble only after the rumble init has succeeded, so pulse relies on
        // this check.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            return std::make_unique<SdlHaptic>(h);
        SDL_HapticClose(h);
    }
    return nullptr;
}

std::unique_ptr<HapticsBackend> openRumblePad() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Controllers are numbered among all joysticks, and plain joysticks can't be opened as
        // controllers.
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c) == SDL_TRUE) return std::make_unique<SdlPadRumble>(c);
        SDL_GameControllerClose(c);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<HapticsBackend> openDeviceHaptics() {
    // A subsystem that fails to start only skips its own search; the controllers are still tried.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0)
        if (auto h = openHapticDevice()) return h;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        if (auto pad = openRumblePad()) return pad;
    return nullptr;
}

}  // namespace sb

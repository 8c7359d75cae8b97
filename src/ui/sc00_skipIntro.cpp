#include "ui/sc00_skipIntro.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
constexpr int kMainMenuScene = 1;
}

void sc00_skipIntro::reflect(TypeBuilder<sc00_skipIntro>&) {}

void sc00_skipIntro::update() {
    const Input* input = world().module<Input>();
    if (!input) return;
    // Frame ticks and input go on at a zero time scale, so the skip also frees an intro whose
    // timer a paused game left standing.
    const auto& events = input->pointerEvents();
    bool pressed = std::any_of(events.begin(), events.end(), [](const PointerEvent& e) {
        return e.kind == PointerEvent::Kind::Down;
    });
    if (pressed || input->getButtonDown("Cancel")) world().loadScene(kMainMenuScene);
}

}  // namespace sb

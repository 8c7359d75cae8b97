/*
 * Counts timerVal down by the frame's delta time and asks for scene 1 once it drops below zero.
 */
#include "ui/loadMainMenuFromIntro.h"

#include "platform/scene/world.h"

namespace sb {

void loadMainMenuFromIntro::reflect(TypeBuilder<loadMainMenuFromIntro>& t) {
    t.field("timerVal", &loadMainMenuFromIntro::timerVal);
}

void loadMainMenuFromIntro::update() {
    timerVal -= world().time().deltaTime();
    if (timerVal < 0.0f) world().loadScene(1);
}

}  // namespace sb

/*
 * Polls two input buttons on every update and asks the world for scene 1 on "Cancel" or scene 0 on
 * "Restart", resetting the time scale before each load.
 */
#include "ui/backToMainMenu.h"

#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

namespace sb {

void backToMainMenu::reflect(TypeBuilder<backToMainMenu>&) {}

void backToMainMenu::update() {
    Input* input = world().module<Input>();
    if (!input) return;
    if (input->getButtonDown("Cancel")) {
        Time::setTimeScale(1.0f);
        world().loadScene(1);
    }
    if (input->getButtonDown("Restart")) {
        Time::setTimeScale(1.0f);
        world().loadScene(0);
    }
}

}  // namespace sb

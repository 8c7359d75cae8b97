/*
 * Switches the global time scale between 0 and 1 through a reflected operation.
 */
#include "ui/pauseGame.h"

#include "platform/scene/time.h"

namespace sb {

void pauseGame::reflect(TypeBuilder<pauseGame>& t) {
    t.operation("PauseG", &pauseGame::PauseG);
}

void pauseGame::PauseG(bool isP) {
    Time::setTimeScale(isP ? 0.0f : 1.0f);
}

}  // namespace sb

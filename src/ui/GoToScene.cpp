/*
 * Passes the given scene index straight to the world, with no check here.
 */
#include "ui/GoToScene.h"

#include "platform/scene/world.h"

namespace sb {

void GoToScene::reflect(TypeBuilder<GoToScene>& t) {
    t.operation("LoadScene", &GoToScene::LoadScene);
}

void GoToScene::LoadScene(int sc_number) {
    world().loadScene(sc_number);
}

}  // namespace sb

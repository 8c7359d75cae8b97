#include "ui/loadMainMenuFromIntro.h"

#include "platform/core/log.h"
#include "platform/data/scene_list.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
constexpr int kMainMenu = 1;
// Where the game goes on when a build has no main menu yet: the first map.
constexpr int kFirstMap = 2;
}  // namespace

void loadMainMenuFromIntro::reflect(TypeBuilder<loadMainMenuFromIntro>& t) {
    t.field("timerVal", &loadMainMenuFromIntro::timerVal);
}

void loadMainMenuFromIntro::update() {
    timerVal -= world().time().deltaTime();
    if (timerVal >= 0.0f) return;
    // Once is enough: the load takes effect at the end of this frame.
    setEnabled(false);
    if (world().sceneList().byIndex(kMainMenu)) {
        world().loadScene(kMainMenu);
        return;
    }
    Log::warning(
        "loadMainMenuFromIntro: no scene 1 in this build; the first map is loaded instead");
    world().loadScene(kFirstMap);
}

}  // namespace sb

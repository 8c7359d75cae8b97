#include "game_types.h"

#include "game/game_types.h"
#include "platform/ads/ad_overlay.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"
#include "ui/menu_types.h"

namespace sb {

void registerAllComponentTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();
    registerPhysicsTypes();
    registerAudioTypes();
    registerUiTypes();
    registerAdsPlatformTypes();
    registerAnimationTypes();
    registerGameTypes();
    registerMenuTypes();
}

}  // namespace sb

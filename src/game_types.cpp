#include "game_types.h"

#include "ads/ads_types.h"
#include "audio/sound_types.h"
#include "camera/camera_types.h"
#include "explosives/explosives_types.h"
#include "hazards/hazards_types.h"
#include "interaction/interaction_types.h"
#include "platform/ads/ad_overlay.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"
#include "ragdoll/ragdoll_types.h"
#include "replay/replay_types.h"
#include "state/state_types.h"
#include "ui/menu_types.h"

namespace sb {

// The one list of every folder's registration: a new component is added to its own folder's
// list, a new folder here.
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
    registerStateTypes();
    registerInteractionTypes();
    registerSoundTypes();
    registerHazardsTypes();
    registerAdsTypes();
    registerCameraTypes();
    registerRagdollTypes();
    registerExplosivesTypes();
    registerMenuTypes();
    registerReplayTypes();
}

}  // namespace sb

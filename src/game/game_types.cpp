/*
 * Fills the shared TypeRegistry with the object traits, spawners, interaction helpers and sounds
 * named here, then calls six other registration functions for the remaining groups. Each string
 * equals its class name, and a renamed class needs its string changed with it.
 */
#include "game/game_types.h"

#include "ads/ads_types.h"
#include "audio/Sound_cartPush.h"
#include "audio/Sound_explosion_play.h"
#include "audio/Sound_items_hit.h"
#include "audio/Sound_items_hit_v2.h"
#include "audio/Sound_items_hit_v2_oneSound.h"
#include "audio/Sound_spawn_items.h"
#include "audio/startSound_player.h"
#include "camera/camera_types.h"
#include "explosives/explosives_types.h"
#include "hazards/hazards_types.h"
#include "interaction/Button_DeleteAll.h"
#include "interaction/VectorHelper01.h"
#include "interaction/VectorHelper02.h"
#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/undo_history.h"
#include "platform/reflect/type_registry.h"
#include "ragdoll/ragdoll_types.h"
#include "state/obj_rates.h"
#include "ui/scene_flow_types.h"

namespace sb {

// Keeps no record of having run, so a second call would repeat each add;
// registerAllComponentTypes(), by contrast, guards itself with a flag.
void registerGameTypes() {
    auto& r = TypeRegistry::instance();
    r.add<obj_rates>("obj_rates");
    r.add<itemSpawner>("itemSpawner");
    r.add<itemSpawner_v2>("itemSpawner_v2");
    r.add<VectorHelper01>("VectorHelper01");
    r.add<VectorHelper02>("VectorHelper02");
    r.add<Button_DeleteAll>("Button_DeleteAll");
    r.add<undo_history>("undo_history");
    r.add<Sound_items_hit>("Sound_items_hit");
    r.add<Sound_items_hit_v2>("Sound_items_hit_v2");
    r.add<Sound_items_hit_v2_oneSound>("Sound_items_hit_v2_oneSound");
    r.add<Sound_explosion_play>("Sound_explosion_play");
    r.add<Sound_cartPush>("Sound_cartPush");
    r.add<Sound_spawn_items>("Sound_spawn_items");
    r.add<startSound_player>("startSound_player");
    // These groups keep their own lists, so a new hazard or explosive belongs in its group's
    // function and not among the adds above.
    registerHazardsTypes();
    registerSceneFlowTypes();
    registerAdsTypes();
    registerCameraTypes();
    registerRagdollTypes();
    registerExplosivesTypes();
}

}  // namespace sb

/*
 * Adds the component classes of the explosives to the shared TypeRegistry, each under a string
 * equal to its class name. The strings are typed by hand, so renaming a class means changing its
 * string here too, and files saved under the old name then need an entry in the former names list
 * of registerAllComponentTypes().
 */
#include "explosives/explosives_types.h"

#include "explosives/Explode_simple.h"
#include "explosives/action_Explosion.h"
#include "explosives/bomb_Exp01.h"
#include "explosives/bomb_Exp02.h"
#include "explosives/bomb_gasBaloon_hole.h"
#include "explosives/bomb_landingStop.h"
#include "explosives/bomb_petard.h"
#include "explosives/camera_shake.h"
#include "explosives/effectExplosion.h"
#include "explosives/effect_cameraShake.h"
#include "explosives/effect_groundDecal.h"
#include "explosives/item_Bomb.h"
#include "explosives/item_landmine.h"
#include "explosives/obj_SelfDestroyer.h"
#include "explosives/rocket_fly.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerExplosivesTypes() {
    auto& r = TypeRegistry::instance();
    r.add<action_Explosion>("action_Explosion");
    r.add<obj_SelfDestroyer>("obj_SelfDestroyer");
    r.add<effectExplosion>("effectExplosion");
    r.add<item_Bomb>("item_Bomb");
    r.add<Explode_simple>("Explode_simple");
    r.add<item_landmine>("item_landmine");
    r.add<bomb_Exp01>("bomb_Exp01");
    r.add<bomb_Exp02>("bomb_Exp02");
    r.add<bomb_gasBaloon_hole>("bomb_gasBaloon_hole");
    r.add<rocket_fly>("rocket_fly");
    r.add<bomb_petard>("bomb_petard");
    r.add<effect_cameraShake>("effect_cameraShake");
    // Also added at run time by effect_cameraShake. The spelling camera_Shake has no entry here:
    // it is mapped to this one as a former name.
    r.add<camera_shake>("camera_shake");
    r.add<effect_groundDecal>("effect_groundDecal");
    r.add<bomb_landingStop>("bomb_landingStop");
}

}  // namespace sb

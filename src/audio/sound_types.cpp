/*
 * Makes the sound components known to the type registry, pairing a class with a name in an
 * explicit call, so the caller decides when this happens. The names are string literals: renaming
 * a class leaves its registered name unchanged.
 */
#include "audio/sound_types.h"

#include "audio/Sound_cartPush.h"
#include "audio/Sound_explosion_play.h"
#include "audio/Sound_items_hit.h"
#include "audio/Sound_items_hit_v2.h"
#include "audio/Sound_items_hit_v2_oneSound.h"
#include "audio/Sound_spawn_items.h"
#include "audio/startSound_player.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerSoundTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Sound_items_hit>("Sound_items_hit");
    r.add<Sound_items_hit_v2>("Sound_items_hit_v2");
    r.add<Sound_items_hit_v2_oneSound>("Sound_items_hit_v2_oneSound");
    r.add<Sound_explosion_play>("Sound_explosion_play");
    r.add<Sound_cartPush>("Sound_cartPush");
    r.add<Sound_spawn_items>("Sound_spawn_items");
    r.add<startSound_player>("startSound_player");
}

}  // namespace sb

/*
 * Adds the hazard components to the shared type registry, each under a string that equals its
 * class name. The strings are written out by hand, so renaming a class leaves its registered name
 * as it was until the string is edited too.
 */
#include "hazards/hazards_types.h"

#include "hazards/BlackHole.h"
#include "hazards/BlackHole_Ctrl.h"
#include "hazards/BlackHole_Ctrl2.h"
#include "hazards/border_control.h"
#include "hazards/container_destroyer.h"
#include "hazards/ent_water_toxic.h"
#include "hazards/ent_water_toxic_v2.h"
#include "hazards/item_batut.h"
#include "hazards/item_batut_v2.h"
#include "hazards/item_batut_v2_trigger.h"
#include "hazards/map_tram01_ent_batut.h"
#include "hazards/obj_damageble.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerHazardsTypes() {
    // The reference matters: plain auto would ask for a copy, and the types would not reach the
    // shared registry.
    auto& r = TypeRegistry::instance();
    r.add<BlackHole>("BlackHole");
    r.add<BlackHole_Ctrl>("BlackHole_Ctrl");
    r.add<BlackHole_Ctrl2>("BlackHole_Ctrl2");
    r.add<item_batut>("item_batut");
    r.add<item_batut_v2>("item_batut_v2");
    r.add<item_batut_v2_trigger>("item_batut_v2_trigger");
    r.add<map_tram01_ent_batut>("map_tram01_ent_batut");
    r.add<ent_water_toxic>("ent_water_toxic");
    r.add<ent_water_toxic_v2>("ent_water_toxic_v2");
    r.add<obj_damageble>("obj_damageble");
    r.add<border_control>("border_control");
    r.add<container_destroyer>("container_destroyer");
}

}  // namespace sb

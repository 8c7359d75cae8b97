/*
 * Enters the concrete components of this folder in the shared type registry, each under a text
 * name equal to its class name. ThrowerBase is absent because it is abstract; the throwers list
 * its fields in their own reflect() functions.
 */
#include "ragdoll/ragdoll_types.h"

#include "platform/reflect/type_registry.h"
#include "ragdoll/Setter_centerOfMass.h"
#include "ragdoll/dude02_controller.h"
#include "ragdoll/dudeConfig.h"
#include "ragdoll/gObj_unparenter.h"
#include "ragdoll/obj_spawner_RandRotation.h"
#include "ragdoll/objectThrower.h"
#include "ragdoll/objectThrower_dude.h"
#include "ragdoll/objectThrower_dude_v2.h"
#include "ragdoll/objectThrower_dude_v3.h"
#include "ragdoll/sc00_activateGrav.h"
#include "ragdoll/sc00_dude_pusher.h"
#include "ragdoll/struct_Unparenter.h"
#include "ragdoll/util_alwaysLookSameDir.h"

namespace sb {

void registerRagdollTypes() {
    auto& r = TypeRegistry::instance();
    // The text is the key a type is found by. Renaming a class without keeping its old text here
    // means that a lookup by the old name no longer finds it.
    r.add<dude02_controller>("dude02_controller");
    r.add<dudeConfig>("dudeConfig");
    r.add<Setter_centerOfMass>("Setter_centerOfMass");
    r.add<util_alwaysLookSameDir>("util_alwaysLookSameDir");
    r.add<gObj_unparenter>("gObj_unparenter");
    r.add<struct_Unparenter>("struct_Unparenter");
    r.add<objectThrower>("objectThrower");
    r.add<objectThrower_dude>("objectThrower_dude");
    r.add<objectThrower_dude_v2>("objectThrower_dude_v2");
    r.add<objectThrower_dude_v3>("objectThrower_dude_v3");
    r.add<sc00_dude_pusher>("sc00_dude_pusher");
    r.add<sc00_activateGrav>("sc00_activateGrav");
    r.add<obj_spawner_RandRotation>("obj_spawner_RandRotation");
}

}  // namespace sb

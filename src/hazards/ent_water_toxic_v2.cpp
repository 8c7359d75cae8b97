/*
 * Works like the plain toxic water, but looks up the victim's traits before devouring it.
 */
#include "hazards/ent_water_toxic_v2.h"

#include "hazards/toxic_devour.h"
#include "platform/physics/collision.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"

namespace sb {

void ent_water_toxic_v2::reflect(TypeBuilder<ent_water_toxic_v2>& b) {
    reflectToxicWater(b);
}

void ent_water_toxic_v2::onCollisionEnter(const Collision& c) {
    Entity* victim = toxicVictim(c);
    if (!victim) return;
    const obj_rates* traits = findTraitsWithRootFallback(*victim);
    // Missing traits count as a refusal, so an object without them on body or root is left alone.
    if (!traits || !traits->Can_be_toxic_devoured) return;
    devour(*this, *victim, c, {playEffect, &effectPrefab, playSound, &effectSound});
}

}  // namespace sb

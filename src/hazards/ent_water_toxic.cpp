/*
 * Finds the body behind a collision and hands it to devour. The splash settings are passed by
 * position, in the field order of ToxicSplash.
 */
#include "hazards/ent_water_toxic.h"

#include "hazards/toxic_devour.h"
#include "platform/physics/collision.h"
#include "platform/scene/entity.h"

namespace sb {

void ent_water_toxic::reflect(TypeBuilder<ent_water_toxic>& b) {
    reflectToxicWater(b);
}

void ent_water_toxic::onCollisionEnter(const Collision& c) {
    Entity* victim = toxicVictim(c);
    if (!victim) return;
    devour(*this, *victim, c, {playEffect, &effectPrefab, playSound, &effectSound});
}

}  // namespace sb

/*
 * Creates a template's copy and flings a tagged body that was already below the thrower. The base
 * has the body looked up at start, before any throw, and the thrower destroys its own entity once
 * it is done.
 */
#include "ragdoll/objectThrower_dude_v2.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void objectThrower_dude_v2::reflect(TypeBuilder<objectThrower_dude_v2>& t) {
    t.field("rb_for_velocity_impulse", &objectThrower_dude_v2::rb_for_velocity_impulse)
        .field("objectToThrow", &objectThrower_dude_v2::objectToThrow);
    reflectTarget(t);
    reflectThrow(t);
    t.operation("ThrowDude", &objectThrower_dude_v2::ThrowDude);
}

void objectThrower_dude_v2::findBodyToThrow() {
    // The last tagged body found wins.
    for (RigidBody* body : entity().getComponentsInChildren<RigidBody>())
        if (body->entity().compareTag("intro_dude_partToThrow")) {
            // Assigned on a match alone, so a body set in the scene stays in use when nothing
            // below carries the tag.
            rb_for_velocity_impulse = body;
            Log::info("Нашелся ригидбоди для кидания");
        }
}

void objectThrower_dude_v2::ThrowDude() {
    if (!NOTspawned) return;
    // Cleared first, so a repeated call during the throw returns at once.
    NOTspawned = false;
    createHere(objectToThrow);
    push(rb_for_velocity_impulse.get());
    world().destroy(&entity());
}

}  // namespace sb

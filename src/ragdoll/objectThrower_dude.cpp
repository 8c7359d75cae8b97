/*
 * Creates one thing and flings another: the push goes to the first child's body, not to the new
 * copy. The base calls findBodyToThrow() at start and the throw then or after the delay.
 */
#include "ragdoll/objectThrower_dude.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void objectThrower_dude::reflect(TypeBuilder<objectThrower_dude>& t) {
    t.field("objectToThrow", &objectThrower_dude::objectToThrow);
    reflectTarget(t);
    t.field("rb", &objectThrower_dude::rb);
    reflectThrow(t);
    t.operation("ThrowObjectToScene", &objectThrower_dude::ThrowObjectToScene);
}

void objectThrower_dude::findBodyToThrow() {
    const auto& kids = entity().children();
    // The body is kept from the start because the child may have left the thrower by the time a
    // delayed throw runs.
    rb = kids.empty() ? nullptr : kids.front()->getComponent<RigidBody>();
    if (!rb) Log::info("У куклы не найден ригидбоди");
}

void objectThrower_dude::ThrowObjectToScene() {
    if (!NOTspawned) return;
    NOTspawned = false;
    createHere(objectToThrow);
    push(rb.get());
    world().destroy(&entity());
}

}  // namespace sb

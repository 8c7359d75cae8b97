/*
 * Creates a template's copy and pushes the body found on that copy's root entity, then removes the
 * thrower. The base decides when this runs; NOTspawned makes a second call do nothing.
 */
#include "ragdoll/objectThrower.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void objectThrower::reflect(TypeBuilder<objectThrower>& t) {
    t.field("objectToThrow", &objectThrower::objectToThrow);
    reflectTarget(t);
    reflectThrow(t);
    t.operation("ThrowObjectToScene", &objectThrower::ThrowObjectToScene);
}

void objectThrower::ThrowObjectToScene() {
    if (!NOTspawned) return;
    Entity* made = createHere(objectToThrow);
    // A failed creation passes null on, which push() reports if a throw was asked for.
    push(made ? made->getComponent<RigidBody>() : nullptr);
    NOTspawned = false;
    world().destroy(&entity());
}

}  // namespace sb

/*
 * Shows a waiting figure, then creates a projectile and pushes the projectile's root body. The
 * base chooses the moment, and the thrower's entity is destroyed after the one throw.
 */
#include "ragdoll/sc00_dude_pusher.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void sc00_dude_pusher::reflect(TypeBuilder<sc00_dude_pusher>& t) {
    t.field("dudeToPush", &sc00_dude_pusher::dudeToPush)
        .field("objectToThrow", &sc00_dude_pusher::objectToThrow);
    reflectTarget(t);
    reflectThrow(t);
    t.operation("ThrowObjectToScene", &sc00_dude_pusher::ThrowObjectToScene);
}

void sc00_dude_pusher::ThrowObjectToScene() {
    if (!NOTspawned) return;
    // The figure comes first so that it is present when the projectile is created. A missing
    // figure is reported and the projectile is still thrown.
    if (Entity* figure = dudeToPush.get())
        figure->setActive(true);
    else
        Log::warning(entity().name() + ": no dudeToPush to switch on");
    Entity* made = createHere(objectToThrow);
    push(made ? made->getComponent<RigidBody>() : nullptr);
    NOTspawned = false;
    world().destroy(&entity());
}

}  // namespace sb

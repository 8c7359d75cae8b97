#include "interaction/delete_all.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void deleteAllAround(World& world, Entity* centre, float radius) {
    if (!centre) return;
    for (Collider* c : Physics::overlapSphere(world, centre->transform().position(), radius)) {
        // Only a body's own entity: a child collider of a compound goes with its parent,
        // and static geometry has no body at all.
        if (c->entity().getComponent<RigidBody>()) world.destroy(&c->entity());
    }
    world.scene().forEachEntity([&world](Entity& e) {
        if (e.compareTag("dude")) world.destroy(&e);
    });
}

}  // namespace sb

#include "hazards/border_control.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void border_control::reflect(TypeBuilder<border_control>&) {}

void border_control::onTriggerEnter(Collider& other) {
    Log::info("Detected intruder!");
    Entity* intruder = &other.entity();
    if (intruder->compareTag("dude")) {
        intruder = &intruder->root();
    } else if (!intruder->getComponent<RigidBody>()) {
        // A shape on a child of a body: removing the shape alone would leave an invisible
        // body falling for ever, so the body it belongs to goes.
        if (RigidBody* body = other.attachedRigidbody()) {
            intruder = &body->entity();
            Log::info("Border: " + other.entity().name() + " has no body of its own, removing " +
                      intruder->name() + " whole");
        }
    }
    world().destroy(intruder);
}

}  // namespace sb

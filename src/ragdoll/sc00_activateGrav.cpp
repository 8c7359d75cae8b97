#include "ragdoll/sc00_activateGrav.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"

namespace sb {

void sc00_activateGrav::reflect(TypeBuilder<sc00_activateGrav>& t) {
    t.field("timeBeforeSpawn", &sc00_activateGrav::timeBeforeSpawn)
        .field("rb", &sc00_activateGrav::rb);
}

void sc00_activateGrav::start() {
    rb = getComponent<RigidBody>();
    if (!rb) Log::error("На объекте нет ригидбоди!!!");
}

void sc00_activateGrav::update() {
    timeBeforeSpawn -= world().time().deltaTime();
    if (timeBeforeSpawn > 0.0f) return;
    // Without a body there is nothing to release; the countdown still ends.
    if (RigidBody* body = rb.get()) body->setKinematic(false);
    world().destroy(this);
}

}  // namespace sb

/*
 * Gives the throwers their timing, creation and push. start() throws at once or leaves the
 * countdown to update(); both go through throwOnce(), whose implementations call createHere() and
 * push() as they need.
 */
#include "ragdoll/thrower_base.h"

#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void ThrowerBase::start() {
    spawnerRot = transform().rotation();
    findBodyToThrow();
    if (!spawnAfterSeconds) throwOnce();
}

void ThrowerBase::update() {
    if (!spawnAfterSeconds || !NOTspawned) return;
    timeBeforeSpawn -= world().time().deltaTime();
    // throwOnce() must clear NOTspawned, or the throw would repeat on each later frame.
    if (timeBeforeSpawn <= 0.0f) throwOnce();
    if (!logsItsWait()) return;
    Log::info("SpawnInUpdate");
    Log::info("NOTspawn is:" + toText(NOTspawned));
}

Entity* ThrowerBase::createHere(const Asset<Template>& what) {
    if (!what || !what->root()) {
        Log::warning(entity().name() + ": no objectToThrow to create");
        return nullptr;
    }
    // The rotation is the one taken in start(), while the position is read now, so a thrower that
    // moved while waiting creates at its new place.
    Quaternion rot = useSpawnerRotation ? spawnerRot : Quaternion::identity();
    return world().instantiate(*what, transform().position(), rot);
}

void ThrowerBase::push(RigidBody* body) {
    if (!applyForce && !applyRotation) return;
    if (!body) {
        Log::warning(entity().name() + ": no rigid body to throw; the throw is skipped");
        return;
    }
    if (applyForce) {
        if (Entity* target = pointToThrow.get()) {
            Log::info("ForceApplied");
            // The velocity grows with the distance to the target; gravity is not aimed for.
            Vector3 towards = target->transform().position() - transform().position();
            // A target 5 units away with throwForce 2 adds a speed of 10. VelocityChange leaves
            // the body's mass out.
            body->addForce(towards * throwForce, ForceMode::VelocityChange);
        } else {
            Log::warning(entity().name() + ": no pointToThrow set; no velocity given");
        }
    }
    if (applyRotation) body->addTorque(Vector3::up() * torqueForce, ForceMode::VelocityChange);
}

}  // namespace sb

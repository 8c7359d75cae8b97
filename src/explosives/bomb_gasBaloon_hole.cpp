/*
 * Turns a hard hit into a thrust that drives the body about until something else ends it.
 * onCollisionEnter arms the explosion and calls StartPushing, which sets the push flag that
 * fixedUpdate acts on. The body and the explosion are looked up once in start, so both must be on
 * this entity by then.
 */
#include "explosives/bomb_gasBaloon_hole.h"

#include "explosives/action_Explosion.h"
#include "explosives/explosives_checks.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"

namespace sb {

void bomb_gasBaloon_hole::reflect(TypeBuilder<bomb_gasBaloon_hole>& t) {
    using T = bomb_gasBaloon_hole;
    t.field("holePoint", &T::holePoint)
        .field("pt_fire", &T::pt_fire)
        .field("pushPower", &T::pushPower)
        .field("velocityBorder", &T::velocityBorder)
        .operation("StartPushing", &T::StartPushing)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            expectOnEntity<action_Explosion>(c, "an action_Explosion", out);
            expectOnEntity<RigidBody>(c, "a RigidBody", out);
            expectSet(c, static_cast<bool>(static_cast<const T&>(c).holePoint.get()), "holePoint",
                      out);
        });
}

void bomb_gasBaloon_hole::start() {
    rbToPush = getComponent<RigidBody>();
    explosion = getComponent<action_Explosion>();
}

void bomb_gasBaloon_hole::onCollisionEnter(const Collision& collision) {
    // A hit at exactly velocityBorder does nothing, and later hard hits are ignored once the first
    // has counted.
    if (collision.relativeVelocity.magnitude() <= velocityBorder || wasTriggered) return;
    if (action_Explosion* e = explosion.get())
        e->setEnabled(true);
    else
        missingStep(*this, "no action_Explosion", "arming the blast");
    wasTriggered = true;
    StartPushing();
}

// Called as an operation, this opens the vent without arming the explosion, and a later hard hit
// can still arm it. Missing parts are reported here so that fixedUpdate can skip its work silently
// instead of reporting on each physics step.
void bomb_gasBaloon_hole::StartPushing() {
    if (Entity* fire = pt_fire.get()) fire->setActive(true);
    if (!rbToPush.get()) missingStep(*this, "no RigidBody", "venting");
    if (!holePoint.get()) missingStep(*this, "no holePoint set", "venting");
    push = true;
}

void bomb_gasBaloon_hole::fixedUpdate() {
    if (!push) return;
    RigidBody* body = rbToPush.get();
    Entity* hole = holePoint.get();
    if (!body || !hole) return;
    const Transform& vent = hole->transform();
    // An impulse isn't scaled by the step length, so the thrust grows with the step rate:
    // pushPower 5 at 50 steps a second adds 250 units of momentum each second. Direction and point
    // are read afresh each step, and a hole off the centre of mass also makes the body spin.
    body->addForceAtPosition(vent.forward() * pushPower, vent.position(), ForceMode::Impulse);
}

void bomb_gasBaloon_hole::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "wasTriggered", wasTriggered);
    dumpEntry(out, "push", push);
}

}  // namespace sb

/*
 * Applies one-shot pushes to a rigid body, with strengths from PushStrengths times the settings'
 * push value. Ragdoll parts and plain bodies share liftAndDrive and differ only in its factor.
 */
#include "interaction/push_forces.h"

#include "audio/Sound_cartPush.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "state/staticSettingsHolder.h"

namespace sb {

// A reference can still resolve while its entity is marked destroyed, so both are checked.
RigidBody* liveBody(const Ref<RigidBody>& body) {
    RigidBody* b = body.get();
    return b && !b->entity().isDestroyed() ? b : nullptr;
}

void pushCart(RigidBody& body, const PushStrengths& s) {
    float m = staticSettingsHolder::Get_PushValue_Formatted();
    Vector3 d = body.transform().transformVector(Vector3::right());
    Log::info("Вектор тележки:" + toText(d));
    body.addForce(d * s.cart * m, ForceMode::Impulse);
    if (auto* sound = body.entity().getComponent<Sound_cartPush>()) sound->Play_cartPush();
}

namespace {
void liftAndDrive(RigidBody& body, Vector3 normal, const PushStrengths& s, float factor) {
    float m = staticSettingsHolder::Get_PushValue_Formatted();
    body.addForce(Vector3::up() * s.up * factor * m, ForceMode::Impulse);
    // Works against the lift on a floor: with normal (0, 1, 0), up 5 and normal 2, the two
    // impulses leave 3 upwards before the factors.
    body.addForce(-normal * s.normal * factor * m, ForceMode::Impulse);
}
}  // namespace

void pushRagdollPart(RigidBody& body, Vector3 normal, const PushStrengths& s) {
    liftAndDrive(body, normal, s, s.dudeMultiplier);
}

void pushPlain(RigidBody& body, Vector3 normal, const PushStrengths& s) {
    liftAndDrive(body, normal, s, 1.0f);
}

}  // namespace sb

/*
 * Watches for the first hard landing in two ways, by speed lost between physics steps and by
 * reported contacts, and both end in land. The landed_ flag makes that happen once, whichever
 * notices first.
 */
#include "explosives/bomb_landingStop.h"

#include <algorithm>

#include "explosives/bomb_Exp02.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"

namespace sb {

void bomb_landingStop::reflect(TypeBuilder<bomb_landingStop>& t) {
    t.field("landingSpeed", &bomb_landingStop::landingSpeed, 0.0f, 1000.0f)
        .field("keepSpeed", &bomb_landingStop::keepSpeed, 0.0f, 1.0f)
        .field("openAfter", &bomb_landingStop::openAfter, 0.0f, 60.0f);
}

void bomb_landingStop::fixedUpdate() {
    auto* body = getComponent<RigidBody>();
    if (landed_ || !body) return;
    float speed = body->velocity().magnitude();
    // With landingSpeed 15 and a last speed of 20, the limit is 16: a drop to 15.9 is a landing, a
    // drop to 17 is not.
    if (lastSpeed_ > landingSpeed && speed < 0.8f * lastSpeed_) land();
    lastSpeed_ = speed;
}

void bomb_landingStop::onCollisionEnter(const Collision& collision) {
    if (!landed_ && collision.relativeVelocity.magnitude() > landingSpeed) land();
}

void bomb_landingStop::land() {
    landed_ = true;
    if (auto* body = getComponent<RigidBody>()) {
        body->setVelocity(body->velocity() * keepSpeed);
        body->setAngularVelocity(body->angularVelocity() * keepSpeed);
    }
    // Taking the smaller value can only bring stage two closer: with openAfter 0.5, 4 s left
    // becomes 0.5, while 0.2 s left stays.
    if (auto* stages = getComponent<bomb_Exp02>())
        stages->Timer = std::min(stages->Timer, openAfter);
}

void bomb_landingStop::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "landed", landed_);
}

}  // namespace sb

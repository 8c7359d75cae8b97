/*
 * Decides when a bomb goes off and leaves the blast to the action_Explosion it switches on. Two
 * independent paths, the countdown in update and the hit test in onCollisionEnter, lead to
 * trigger. They share wasTriggered, so whichever comes first shuts out the other.
 */
#include "explosives/bomb_Exp01.h"

#include "explosives/action_Explosion.h"
#include "explosives/explosives_checks.h"
#include "platform/physics/collision.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void bomb_Exp01::reflect(TypeBuilder<bomb_Exp01>& t) {
    using T = bomb_Exp01;
    t.field("useVelocityBord", &T::useVelocityBord)
        .field("velocityBorder", &T::velocityBorder)
        .field("explosion", &T::explosion)
        .field("useFireBeforeBoom", &T::useFireBeforeBoom)
        .field("particles_fire", &T::particles_fire)
        .field("useTimer", &T::useTimer)
        .field("Timer", &T::Timer)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            const auto& x = static_cast<const T&>(c);
            expectSet(c, static_cast<bool>(x.explosion.get()), "explosion", out);
            // The fire entity is asked for only when it will be used.
            if (x.useFireBeforeBoom)
                expectSet(c, static_cast<bool>(x.particles_fire.get()), "particles_fire", out);
        });
}

void bomb_Exp01::update() {
    if (wasTriggered || !useTimer) return;
    Timer -= world().time().deltaTime();
    if (Timer <= 0.0f) trigger();
}

void bomb_Exp01::onCollisionEnter(const Collision& collision) {
    if (!useVelocityBord) return;
    // The border itself doesn't count: with velocityBorder 15, a hit at exactly 15 is ignored and
    // one at 15.1 triggers.
    if (collision.relativeVelocity.magnitude() > velocityBorder && !wasTriggered) trigger();
}

void bomb_Exp01::trigger() {
    if (action_Explosion* e = explosion.get())
        e->setEnabled(true);
    else
        missingStep(*this, "no explosion set", "arming");
    if (useFireBeforeBoom) {
        if (Entity* fire = particles_fire.get())
            fire->setActive(true);
        else
            missingStep(*this, "no particles_fire set", "the fire");
    }
    // Set even when the explosion or the fire was missing, so a badly set up bomb reports it once
    // instead of on each frame or hit.
    wasTriggered = true;
}

void bomb_Exp01::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "wasTriggered", wasTriggered);
}

}  // namespace sb

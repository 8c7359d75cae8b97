/*
 * Moves the rocket by its transform each frame and turns a trigger contact into the OnExplosion
 * callbacks. The push, the effect and the rocket's removal are left to whatever is hooked to
 * OnExplosion.
 */
#include "explosives/rocket_fly.h"

#include "explosives/explosives_checks.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void rocket_fly::reflect(TypeBuilder<rocket_fly>& t) {
    using T = rocket_fly;
    t.field("rocketSpeed", &T::rocketSpeed)
        .field("OnExplosion", &T::OnExplosion)
        .operation("Rocket_fly", &T::Rocket_fly)
        .operation("Explode", &T::Explode)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            if (static_cast<const T&>(c).OnExplosion.empty())
                out.push_back(checkedName(c) + " expects OnExplosion to call something");
        });
}

void rocket_fly::update() {
    Rocket_fly();
}

void rocket_fly::Rocket_fly() {
    Transform& t = transform();
    // Scaled by frame time, so rocketSpeed is in units per second: speed 1 over a 0.02 s frame
    // moves 0.02.
    t.translate(t.forward() * (rocketSpeed * world().time().deltaTime()));
}

void rocket_fly::onTriggerEnter(Collider& other) {
    if (!other.entity().compareTag(entity().tag())) Explode();
}

void rocket_fly::Explode() {
    OnExplosion.invoke();
}

}  // namespace sb

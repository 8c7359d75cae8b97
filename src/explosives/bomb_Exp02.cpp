/*
 * Opens a bomb in two stages: when the countdown in update runs out, Explode frees the inner parts
 * and starts their fuses, then arms the action_Explosion that start found on the same entity.
 * Arming is only a switch, so that component's own timer decides when the blast follows.
 */
#include "explosives/bomb_Exp02.h"

#include "explosives/action_Explosion.h"
#include "explosives/bomb_Exp01.h"
#include "explosives/explosives_checks.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void bomb_Exp02::reflect(TypeBuilder<bomb_Exp02>& t) {
    using T = bomb_Exp02;
    t.field("Timer", &T::Timer)
        .field("rbToActivate", &T::rbToActivate)
        .field("colToActivate", &T::colToActivate)
        .field("objToDeactivate", &T::objToDeactivate)
        .field("dynTimers", &T::dynTimers)
        .operation("Explode", &T::Explode)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            expectOnEntity<action_Explosion>(c, "an action_Explosion", out);
        });
}

void bomb_Exp02::start() {
    explosion = getComponent<action_Explosion>();
}

void bomb_Exp02::update() {
    Timer -= world().time().deltaTime();
    // The timer goes on falling below zero after the parts are freed, so it is wasExploded, not
    // the timer, that holds this to one run.
    if (Timer <= 0.0f && !wasExploded) {
        Explode();
        wasExploded = true;
    }
}

void bomb_Exp02::Explode() {
    for (auto& b : rbToActivate)
        if (RigidBody* body = b.get()) body->setKinematic(false);
    for (auto& c : colToActivate)
        if (Collider* col = c.get()) col->setEnabled(true);
    for (auto& o : objToDeactivate)
        if (Entity* e = o.get()) e->setActive(false);
    // Switching a fuse on starts its countdown only if that bomb_Exp01 has useTimer set.
    for (auto& d : dynTimers)
        if (bomb_Exp01* fuse = d.get()) fuse->setEnabled(true);
    // Comes last, so the parts are loose and their fuses switched on before this bomb's own blast
    // can begin.
    if (action_Explosion* e = explosion.get())
        e->setEnabled(true);
    else
        missingStep(*this, "no action_Explosion", "arming the blast");
}

void bomb_Exp02::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "wasExploded", wasExploded);
}

}  // namespace sb

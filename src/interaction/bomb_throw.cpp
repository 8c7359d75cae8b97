/*
 * Creates a bomb, reports it to the undo history, the body budget and the creations, then aims and
 * launches it.
 */
#include "interaction/bomb_throw.h"

#include "interaction/tool_undoHistory.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/creations.h"

namespace sb {

Entity* throwTowards(World& world, const Template& bomb, Vector3 from, Vector3 towards,
                     float speed) {
    Entity* e = world.instantiate(bomb, from, Quaternion::identity());
    if (!e) return nullptr;
    tool_undoHistory::noteSpawn(world, e);
    BodyBudget::noteSpawned(world, *e);
    Creations::noteMade(world, *e, bomb.path());
    // The turn has to come before the push, which reads forward(): unturned, the bomb would fly
    // along the world's forward axis.
    e->transform().lookAt(towards, Vector3::up());
    if (auto* body = e->getComponent<RigidBody>())
        body->addForce(e->transform().forward() * speed, ForceMode::VelocityChange);
    return e;
}

}  // namespace sb

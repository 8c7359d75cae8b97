#include "interaction/delete_all.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "interaction/tool_undoHistory.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/creations.h"

namespace sb {

void deleteAllAround(World& world, Entity* centre, float radius) {
    if (!centre) return;
    // A thing the player made goes whole once one of its colliders is in reach: a trampoline,
    // a pool or a black hole keeps its body on one part, and the rest (frame, rims, fixed
    // colliders) would otherwise stay behind after every reset, also once a black hole has
    // swallowed the part with the body.
    // Sets for lookups only; `going` keeps the order in which things are destroyed.
    std::unordered_set<const Entity*> made, listed;
    if (const Creations* creations = Creations::of(world))
        for (Entity* root : creations->roots())
            made.insert(root);
    std::vector<Entity*> going;
    auto add = [&going, &listed](Entity* e) {
        if (listed.insert(e).second) going.push_back(e);
    };
    for (Collider* c : Physics::overlapSphere(world, centre->transform().position(), radius)) {
        // Otherwise only a body's own entity: a child collider of a compound goes with its
        // parent, and static geometry has no body at all.
        if (c->entity().getComponent<RigidBody>()) add(&c->entity());
        if (Entity* root = &c->entity().root(); made.count(root)) add(root);
    }
    world.scene().forEachEntity([&add](Entity& e) {
        if (e.compareTag("dude")) add(&e);
    });
    // The history keeps whole objects: the root of what goes, where the root goes with it.
    std::vector<Entity*> kept;
    for (Entity* e : going) {
        Entity* whole = &e->root();
        bool rootGoes = listed.count(whole) > 0;
        Entity* k = rootGoes ? whole : e;
        if (!k->isDestroyed() && std::find(kept.begin(), kept.end(), k) == kept.end())
            kept.push_back(k);
    }
    tool_undoHistory::noteDelete(world, kept);
    for (Entity* e : going)
        world.destroy(e);
}

}  // namespace sb

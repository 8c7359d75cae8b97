#include "interaction/delete_all.h"

#include <algorithm>
#include <vector>

#include "interaction/undo_history.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/creations.h"

namespace sb {

void deleteAllAround(World& world, Entity* centre, float radius) {
    if (!centre) return;
    std::vector<Entity*> going;
    for (Collider* c : Physics::overlapSphere(world, centre->transform().position(), radius)) {
        // Only a body's own entity: a child collider of a compound goes with its parent,
        // and static geometry has no body at all.
        if (c->entity().getComponent<RigidBody>()) going.push_back(&c->entity());
    }
    world.scene().forEachEntity([&going](Entity& e) {
        if (e.compareTag("dude")) going.push_back(&e);
    });
    // A thing the player made goes whole once one of its bodies goes: a trampoline, a pool or
    // a black hole keeps its body on one part, and the rest (frame, rims, fixed colliders)
    // would otherwise stay behind after every reset, piling up for good.
    if (const Creations* made = Creations::of(world)) {
        std::vector<Entity*> madeRoots;
        for (const Creations::Made* m : made->made())
            if (Entity* root = m->root.get()) madeRoots.push_back(root);
        for (size_t i = 0, n = going.size(); i < n; ++i) {
            Entity* root = &going[i]->root();
            bool isMade = std::find(madeRoots.begin(), madeRoots.end(), root) != madeRoots.end();
            if (isMade && std::find(going.begin(), going.end(), root) == going.end())
                going.push_back(root);
        }
    }
    // The history keeps whole objects: the root of what goes, where the root goes with it.
    std::vector<Entity*> kept;
    for (Entity* e : going) {
        Entity* whole = &e->root();
        bool rootGoes = std::find(going.begin(), going.end(), whole) != going.end();
        Entity* k = rootGoes ? whole : e;
        if (!k->isDestroyed() && std::find(kept.begin(), kept.end(), k) == kept.end())
            kept.push_back(k);
    }
    undo_history::noteDelete(world, kept);
    for (Entity* e : going)
        world.destroy(e);
}

}  // namespace sb

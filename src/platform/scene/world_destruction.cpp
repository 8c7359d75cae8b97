// Destruction: removals marked during the frame (or after a delay) and carried out at its
// end, and the tear-down of a whole scene.
#include "platform/scene/world.h"

#include <algorithm>
#include <vector>

#include "platform/scene/entity.h"

namespace sb {

// A delayed request keeps the object's id, not its pointer, and marks nothing, so the entity may
// go earlier by another route. An immediate one marks the whole tree, which makes a later call on
// a descendant a no-op: it goes with this root.
void World::destroy(Entity* e, float delay) {
    if (!e) return;
    if (delay > 0.0f) {
        delayed_.push_back({e->objectId(), true, delay});
        return;
    }
    if (e->destroyMarked_) return;
    e->forEachInTree([](Entity& x) { x.destroyMarked_ = true; });
    destroyEntities_.push_back(e);
}

void World::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0.0f) {
        delayed_.push_back({c->objectId(), false, delay});
        return;
    }
    if (c->destroyMarked_) return;
    c->destroyMarked_ = true;
    destroyComponents_.push_back(c);
}

// Runs after the frame ticks, so a delay requested in update() already loses this frame's time.
// With 0.02 s frames, 0.05 falls to 0.03, 0.01, then -0.01 and is due on the third. Stopped game
// time leaves the waits untouched.
void World::runDelayedDestroys() {
    float dt = time_.deltaTime();
    if (delayed_.empty() || dt <= 0.0f) return;
    std::vector<DelayedDestroy> due;
    for (auto& d : delayed_) {
        d.remaining -= dt;
        if (d.remaining <= 0.0f) due.push_back(d);
    }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return d.remaining <= 0.0f; });
    for (auto& d : due) {
        Object* o = Object::find(d.target);
        if (!o) continue;
        if (d.isEntity)
            destroy(static_cast<Entity*>(o));
        else
            destroy(static_cast<Component*>(o));
    }
}

// Every entity is switched off before the first handler runs, and every onDisable comes before the
// first onDestroy. Refs are rechecked because a handler may free a component. State flags change
// before their handler is called, so re-entry doesn't deliver it twice; a component that never
// awoke gets no onDestroy.
void World::deliverDisableAndDestroy(Entity& root) {
    std::vector<Ref<Component>> comps;
    root.forEachInTree([&](Entity& x) {
        x.activeInHierarchy_ = false;
        for (const auto& c : x.components_)
            comps.push_back(c.get());
    });
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        stopRoutines(*c);
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->onDisable();
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->destroyDelivered_) continue;
        c->destroyDelivered_ = true;
        if (c->awoken_) c->onDestroy();
    }
}

void World::destroyEntityNow(Entity& e) {
    deliverDisableAndDestroy(e);
    e.scene().deleteTree(&e);
}

void World::destroyComponentNow(Component& c) {
    stopRoutines(c);
    if (c.enabledState_) {
        c.enabledState_ = false;
        c.onDisable();
    }
    if (!c.destroyDelivered_) {
        c.destroyDelivered_ = true;
        if (c.awoken_) c.onDestroy();
    }
    // Must come before the erase below, which frees the component and leaves `c` dangling.
    noteComponentGone(c);
    auto& list = c.entity_->components_;
    std::erase_if(list, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::processDestroys() {
    // onDestroy handlers may destroy more; keep going until nothing is left.
    while (!destroyEntities_.empty() || !destroyComponents_.empty()) {
        // The batch is moved out so that handlers append to the emptied member list, not the one
        // being iterated; the outer loop picks those up in another pass.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
        auto ents = std::move(destroyEntities_);
        destroyEntities_.clear();
        for (auto& r : ents)
            if (Entity* e = r.get()) destroyEntityNow(*e);
    }
    // Routines whose owner has just been freed are dropped here, and their handles destroyed
    // explicitly.
    if (!routines_.empty()) {
        std::erase_if(routines_, [](RoutineRecord& r) {
            if (r.owner) return false;
            if (r.handle) r.handle.destroy();
            return true;
        });
    }
}

// Modules hear of the unload while the scene is still whole, and all roots get their handlers
// before any tree is deleted, so a handler can still reach entities under other roots. The queues
// are emptied last, which also discards whatever the handlers added. The Scene object itself
// stays.
void World::tearDownScene() {
    if (!scene_) return;
    for (auto& m : modules_)
        m.module->sceneUnloading(*this);
    std::vector<Ref<Entity>> roots(scene_->roots().begin(), scene_->roots().end());
    for (auto& r : roots)
        if (Entity* e = r.get()) deliverDisableAndDestroy(*e);
    // Last first: each root then sits at the end of the scene's list, where removing it is
    // cheap; front first costs the square of the root count (minutes for a big map).
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Entity* e = it->get()) scene_->deleteTree(e);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    pendingStart_.clear();
    destroyEntities_.clear();
    destroyComponents_.clear();
    markStructureChanged();
}

}  // namespace sb

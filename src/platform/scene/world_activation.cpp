// Activation: awake, enable and disable delivered as entities and components switch on and
// off, and the entry points that bring new trees to life.
#include "platform/scene/world.h"

#include <algorithm>
#include <functional>

#include "platform/core/log.h"
#include "platform/scene/clone.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"

namespace sb {

void World::syncComponent(Component& c) {
    Entity& e = *c.entity_;
    if (!e.scene().isLive()) return;
    bool active = e.activeInHierarchy() && !c.destroyDelivered_;
    if (active && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    bool want = active && c.enabled_ && e.activeInHierarchy();
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        c.onDisable();
    }
    if (!e.activeInHierarchy()) stopRoutines(c);
}

void World::refreshActivation(Entity& e) {
    bool parentActive = e.parent_ ? e.parent_->activeInHierarchy_ : true;
    bool now = parentActive && e.activeSelf_;
    if (now == e.activeInHierarchy_ && !now) return;
    // Set every flag of the subtree first, then deliver hooks in execution order.
    std::vector<Component*> touched;
    std::function<void(Entity&, bool)> walk = [&](Entity& x, bool above) {
        bool was = x.activeInHierarchy_;
        x.activeInHierarchy_ = above && x.activeSelf_;
        if (was != x.activeInHierarchy_)
            for (const auto& c : x.components_)
                touched.push_back(c.get());
        for (Entity* child : x.children_)
            walk(*child, x.activeInHierarchy_);
    };
    walk(e, parentActive);
    if (touched.empty()) return;
    std::stable_sort(touched.begin(), touched.end(), [](const Component* a, const Component* b) {
        return a->componentType().executionOrder < b->componentType().executionOrder;
    });
    std::vector<Ref<Component>> refs(touched.begin(), touched.end());
    for (auto& r : refs)
        if (Component* c = r.get()) syncComponent(*c);
}

void World::activateTree(Entity& root) {
    if (!root.scene().isLive()) return;
    // A fresh tree reads as inactive everywhere; refreshActivation turns on what should be.
    refreshActivation(root);
}

Entity* World::createEntity(std::string name, Entity* parent) {
    Entity* e = scene_->createEntity(std::move(name), parent);
    activateTree(*e);
    return e;
}

Entity* World::instantiate(const Template& t, Vector3 position, Quaternion rotation,
                           Entity* parent) {
    if (!t.root()) {
        Log::error("cannot instantiate template \"" + t.path() + "\": it has no entities");
        return nullptr;
    }
    Entity* e = cloneTree(*t.root(), *scene_, parent);
    if (parent)
        e->transform().setLocal(position, rotation, e->transform().localScale());
    else
        e->transform().setPositionAndRotation(position, rotation);
    activateTree(*e);
    return e;
}

Entity* World::instantiate(const Entity& original) {
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

Entity* World::instantiate(const Entity& original, Vector3 position, Quaternion rotation) {
    Entity* e = cloneTree(original, *scene_, nullptr);
    // The copy stands at the root, so its local scale takes the original's world scale.
    e->transform().setLocal(position, rotation, original.transform().lossyScale());
    activateTree(*e);
    return e;
}

}  // namespace sb

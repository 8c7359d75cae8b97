#include "platform/physics/body_budget.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

BodyBudget* BodyBudget::of(const World& world) {
    return world.module<BodyBudget>();
}

void BodyBudget::noteSpawned(World& world, Entity& root) {
    BodyBudget* budget = of(world);
    if (!budget) return;
    budget->spawned_.push_back(&root);
    // Props deleted by the player leave dead entries behind; sweep them now and then.
    if (budget->spawned_.size() > 2 * static_cast<size_t>(budget->limit_) + 64)
        std::erase_if(budget->spawned_, [](const Ref<Entity>& e) { return !e; });
}

void BodyBudget::setLimit(int limit) {
    if (limit < 1) {
        Log::warning("body budget: a limit of " + std::to_string(limit) + " is kept at 1");
        limit = 1;
    }
    limit_ = limit;
}

int BodyBudget::load(const World& world) const {
    PhysicsWorld* physics = PhysicsWorld::of(world);
    return physics ? physics->dynamicBodyCount() : 0;
}

namespace {

int dynamicBodiesIn(Entity& root) {
    int n = 0;
    for (RigidBody* rb : root.getComponentsInChildren<RigidBody>())
        if (!rb->isKinematic()) ++n;
    return n;
}

}  // namespace

void BodyBudget::startFading(Entity& root, int bodies) {
    for (Collider* c : root.getComponentsInChildren<Collider>())
        c->setEnabled(false);
    fading_.push_back({&root, bodies, 0.0f});
}

void BodyBudget::lateFrame(World& world) {
    float dt = world.time().deltaTime();
    for (Fading& f : fading_) {
        f.seconds += dt;
        if (f.seconds >= kFadeSeconds && f.root) world.destroy(f.root.get());
    }
    std::erase_if(fading_, [](const Fading& f) { return !f.root || f.seconds >= kFadeSeconds; });

    int leaving = 0;
    for (const Fading& f : fading_)
        leaving += f.bodies;
    int over = load(world) - leaving - limit_;
    int removed = 0;
    while (over > 0 && !spawned_.empty()) {
        Entity* root = spawned_.front().get();
        spawned_.pop_front();
        if (!root) continue;
        int bodies = dynamicBodiesIn(*root);
        if (bodies == 0) continue;
        startFading(*root, bodies);
        over -= bodies;
        ++removed;
    }
    if (removed > 0)
        Log::info("body budget: " + std::to_string(limit_) + " dynamic bodies reached; " +
                  std::to_string(removed) + " of the oldest spawned props fade out");
}

}  // namespace sb

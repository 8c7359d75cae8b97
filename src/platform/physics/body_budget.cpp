#include "platform/physics/body_budget.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

uint64_t listVersion(const World& world) {
    PhysicsWorld* physics = PhysicsWorld::of(world);
    return physics ? physics->bodyListVersion() : 0;
}

bool alive(const Ref<Entity>& e) {
    return e && !e->isDestroyed();
}

// Parts still there, each one body.
int bodiesLeft(const std::vector<Ref<Entity>>& parts) {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), alive));
}

}  // namespace

BodyBudget* BodyBudget::of(const World& world) {
    return world.module<BodyBudget>();
}

void BodyBudget::noteSpawned(World& world, Entity& root) {
    BodyBudget* budget = of(world);
    if (!budget) return;
    Made made{&root, {}, world.time().frameCount()};
    // Kinematic ones too: a ragdoll's limbs hang kinematic until it is first pushed.
    for (RigidBody* rb : root.getComponentsInChildren<RigidBody>(true))
        made.parts.push_back(&rb->entity());
    if (made.parts.empty()) return;
    uint64_t version = listVersion(world);
    if (version != budget->unlistedSince_) {
        budget->unlisted_ = 0;
        budget->unlistedSince_ = version;
    }
    budget->unlisted_ += static_cast<int>(made.parts.size());
    budget->spawned_.push_back(std::move(made));
    // Things deleted by the player leave dead entries behind; sweep them once the list has
    // doubled since it was last this short, so that however high the limit, a session of
    // spawning and deleting keeps about as many entries as things alive.
    budget->sweptSize_ = std::min(budget->sweptSize_, budget->spawned_.size());
    if (budget->spawned_.size() > 2 * budget->sweptSize_ + 64) {
        std::erase_if(budget->spawned_, [](const Made& m) { return bodiesLeft(m.parts) == 0; });
        budget->sweptSize_ = budget->spawned_.size();
    }
    budget->keepWithinLimit(world);
}

void BodyBudget::setLimit(int limit) {
    if (limit < 1) {
        Log::warning("body budget: a limit of " + std::to_string(limit) + " is kept at 1");
        limit = 1;
    }
    limit_ = limit;
}

int BodyBudget::unlisted(const World& world) const {
    return listVersion(world) == unlistedSince_ ? unlisted_ : 0;
}

int BodyBudget::load(const World& world) const {
    PhysicsWorld* physics = PhysicsWorld::of(world);
    int listed = physics ? physics->bodyCount() : 0;
    uint64_t version = listVersion(world);
    int leaving = 0;
    for (const Fading& f : fading_)
        if (f.listedAt == version) leaving += f.bodies;
    return listed + unlisted(world) - leaving;
}

int BodyBudget::fading() const {
    return static_cast<int>(
        std::count_if(fading_.begin(), fading_.end(), [](const Fading& f) { return !f.gone; }));
}

void BodyBudget::startFading(World& world, Made made, int bodies, bool shown) {
    Fading f;
    for (const Ref<Entity>& part : made.parts) {
        if (!alive(part)) continue;
        // Colliders first: below a body that is switched off they would stand as the
        // map's own geometry.
        for (Collider* c : part->getComponentsInChildren<Collider>(true))
            c->setEnabled(false);
        for (Joint* j : part->getComponentsInChildren<Joint>(true))
            j->setEnabled(false);
        if (auto* body = part->getComponent<RigidBody>()) body->setEnabled(false);
    }
    if (shown) {
        auto under = [&](const Entity& e) {
            return (alive(made.root) && e.isDescendantOf(*made.root)) ||
                   std::any_of(made.parts.begin(), made.parts.end(), [&](const Ref<Entity>& p) {
                       return alive(p) && e.isDescendantOf(*p);
                   });
        };
        if (alive(made.root)) f.sinking.push_back(made.root);
        for (const Ref<Entity>& part : made.parts)
            if (alive(part) && part != made.root && !under(*part)) f.sinking.push_back(part);
    }
    f.bodies = bodies;
    // Nobody saw it: a burst of thousands in one frame would otherwise keep them all sinking
    // for the whole fade.
    f.seconds = shown ? 0.0f : kFadeSeconds;
    f.listedAt = listVersion(world);
    f.made = std::move(made);
    fading_.push_back(std::move(f));
}

void BodyBudget::keepWithinLimit(World& world) {
    int over = load(world) - limit_;
    int removed = 0, refused = 0;
    const uint64_t now = world.time().frameCount();
    while (over > 0 && !spawned_.empty()) {
        // What earlier frames made goes oldest first. Past that, what this frame made was
        // never shown, so which of it goes is not seen: the newest goes before it ever
        // joins the simulation, where a burst of thousands would churn through the pile
        // that the ones kept make.
        bool shown = spawned_.front().frame != now;
        Made made = std::move(shown ? spawned_.front() : spawned_.back());
        if (shown)
            spawned_.pop_front();
        else
            spawned_.pop_back();
        int bodies = bodiesLeft(made.parts);
        if (bodies == 0) continue;
        startFading(world, std::move(made), bodies, shown);
        over -= bodies;
        ++(shown ? removed : refused);
    }
    if (removed > 0)
        Log::info("body budget: " + std::to_string(limit_) + " dynamic bodies reached; " +
                  std::to_string(removed) + " of the oldest things the player made fade out");
    // Once a frame: a burst refuses thousands one by one.
    if (refused > 0 && refusalToldAt_ != now)
        Log::info("body budget: " + std::to_string(limit_) +
                  " dynamic bodies reached; what is made past them in this frame is not kept");
    if (refused > 0) refusalToldAt_ = now;
}

void BodyBudget::lateFrame(World& world) {
    float dt = world.time().deltaTime();
    PhysicsWorld* physics = PhysicsWorld::of(world);
    const float fall = physics ? -physics->gravity().y : 9.81f;
    for (Fading& f : fading_) {
        if (f.gone) continue;
        // Deleted by the player meanwhile: no fade to wait for.
        if (bodiesLeft(f.made.parts) == 0) {
            f.gone = true;
            continue;
        }
        // Falling from rest, as it would through the ground without its colliders.
        float before = f.seconds;
        f.seconds += dt;
        float drop = 0.5f * fall * (f.seconds * f.seconds - before * before);
        for (const Ref<Entity>& e : f.sinking)
            if (alive(e))
                e->transform().setPosition(e->transform().position() - Vector3{0, drop, 0});
        if (f.seconds < kFadeSeconds) continue;
        // The parts a ragdoll let go of are no longer below its root.
        for (const Ref<Entity>& part : f.made.parts)
            if (alive(part)) world.destroy(part.get());
        if (alive(f.made.root)) world.destroy(f.made.root.get());
        f.gone = true;
    }
    uint64_t version = listVersion(world);
    std::erase_if(fading_, [&](const Fading& f) { return f.gone && f.listedAt != version; });
    keepWithinLimit(world);
}

}  // namespace sb

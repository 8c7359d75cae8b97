/*
 * Builds the small scenes the physics tests share and lets them watch what the world reports. The
 * ground gets a collider but no RigidBody, while makeBox and makeSphere add both, so what they
 * make can fall and land on it. Each maker returns the entity for further set-up.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace sb::test {

// Records the physics reports its entity receives.
struct ReportRecorder : Component {
    std::vector<Collision> hits;
    std::vector<Ref<Collider>> triggers;
    std::function<void(ReportRecorder&, const Collision&)> onHit;
    void onCollisionEnter(const Collision& c) override {
        hits.push_back(c);
        // The collision is stored before the callback runs, so onHit finds it as hits.back().
        if (onHit) onHit(*this, c);
    }
    void onTriggerEnter(Collider& c) override { triggers.push_back(&c); }
};

inline Entity* makeGround(TestWorld& tw) {
    Entity* g = tw.create("Ground");
    // The box is 1 high, so its centre at -0.5 puts the top face at y = 0; a unit box resting on
    // it has its centre at 0.5.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->setSize({60, 1, 60});
    return g;
}

inline Entity* makeBox(TestWorld& tw, const char* name, Vector3 pos,
                       Vector3 size = Vector3::one()) {
    Entity* e = tw.create(name);
    e->transform().setPosition(pos);
    e->addComponent<RigidBody>();
    e->addComponent<BoxCollider>()->setSize(size);
    return e;
}

inline Entity* makeSphere(TestWorld& tw, const char* name, Vector3 pos, float radius = 0.5f) {
    Entity* e = tw.create(name);
    e->transform().setPosition(pos);
    e->addComponent<RigidBody>();
    e->addComponent<SphereCollider>()->setRadius(radius);
    return e;
}

inline PhysicsWorld& physicsOf(TestWorld& tw) {
    return *PhysicsWorld::of(tw.world());
}

inline Ray downRay(Vector3 from) {
    return {from, Vector3::down()};
}

}  // namespace sb::test

// What the special objects cost a frame: a black hole pulling 500 bodies, and a border that
// removes 1,000 bodies that cross it in one step. Each is set beside the same world without
// the hazard and beside bare Bullet, with its defaults, doing the same work by hand.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "hazards/BlackHole.h"
#include "hazards/border_control.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"
#include "support/test_world.h"

namespace sb {
namespace {

using Clock = std::chrono::steady_clock;
using test::TestWorld;

constexpr int kPulled = 500;
constexpr int kCrossing = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// Where body i of n floats: a shell of radius 6..12 around the origin, 1.5 m apart.
Vector3 shellSpot(int i) {
    int x = i % 10, y = (i / 10) % 5, z = i / 50;
    return {-7.0f + 1.5f * x, -3.0f + 1.5f * y, -7.0f + 1.5f * z};
}

// 500 floating boxes with traits; with `hole`, a black hole at the origin whose list holds
// all of them once.
struct PullScene {
    TestWorld tw;
    BlackHole* hole = nullptr;
    std::vector<RigidBody*> bodies;

    explicit PullScene(bool withHole) {
        for (int i = 0; i < kPulled; ++i) {
            Entity* e = tw.create("Body");
            e->transform().setPosition(shellSpot(i) + Vector3{0.0f, 0.0f, 0.0f});
            auto* rb = e->addComponent<RigidBody>();
            rb->setUseGravity(false);
            e->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
            e->addComponent<obj_rates>();
            bodies.push_back(rb);
        }
        if (withHole) {
            Entity* h = tw.create("Hole");
            h->transform().setPosition({0.0f, 0.0f, 30.0f});  // off to the side: no swallowing
            auto* trigger = h->addComponent<SphereCollider>();
            trigger->setTrigger(true);
            h->addComponent<AudioSource>();
            hole = h->addComponent<BlackHole>();
            hole->BH_sphere_radius = 60.0f;
            hole->BH_objectsToMagnet_max = kPulled;
            hole->power = 0.001f;  // the cost is the same; the bodies barely drift
        }
        tw.step(1);
        if (hole)
            while (static_cast<int>(hole->capturedObjects().size()) < kPulled)
                hole->do_ScanArea();
        tw.step(10);
    }
};

void BM_Pull500_EngineFrameWithBlackHole(benchmark::State& state) {
    PullScene s(true);
    for (auto _ : state) {
        s.tw.step(1);
        // Each pull writes its log line; the test world keeps them all unless let go.
        state.PauseTiming();
        s.tw.log().clear();
        state.ResumeTiming();
    }
    state.counters["listed"] = static_cast<double>(s.hole->capturedObjects().size());
}

// The same world left alone: its bodies fall asleep, so this is the floor of a frame.
void BM_Pull500_EngineFrameWithoutBlackHole(benchmark::State& state) {
    PullScene s(false);
    for (auto _ : state)
        s.tw.step(1);
}

// The same world with the same force put on every body by hand each frame, without the
// black hole's list, checks and log lines: what the component adds is the difference.
void BM_Pull500_EngineFrameHandPulled(benchmark::State& state) {
    PullScene s(false);
    const Vector3 centre{0.0f, 0.0f, 30.0f};
    for (auto _ : state) {
        for (RigidBody* rb : s.bodies) {
            Vector3 d = centre - rb->entity().transform().position();
            float dist = d.magnitude();
            rb->addForce(d.normalized() * 0.001f * ((60.0f - dist) * 0.3f) * kFrame);
        }
        s.tw.step(1);
    }
}

// Bare Bullet with its defaults: the same 500 boxes, a central force towards a point on each
// one each frame, stepped by one frame of time in 0.02 s substeps as the engine does.
struct BarePull {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape shape{{0.25f, 0.25f, 0.25f}};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BarePull() {
        world.setGravity({0, 0, 0});
        btVector3 inertia;
        shape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kPulled; ++i) {
            Vector3 p = shellSpot(i);
            btTransform t = btTransform::getIdentity();
            t.setOrigin({p.x, p.y, p.z});
            motions.push_back(std::make_unique<btDefaultMotionState>(t));
            bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                1.0f, motions.back().get(), &shape, inertia)));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BarePull() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    void frame() {
        const btVector3 centre(0, 0, 30);
        for (auto& b : bodies) {
            btVector3 d = centre - b->getCenterOfMassPosition();
            btScalar dist = d.length();
            b->activate();
            b->applyCentralForce(d / dist * 0.001f * (60.0f - dist) * 0.3f * kFrame);
        }
        world.stepSimulation(kFrame, 5, 0.02f);
    }
};

void BM_Pull500_BareBullet(benchmark::State& state) {
    BarePull bare;
    for (int i = 0; i < 10; ++i)
        bare.frame();
    for (auto _ : state)
        bare.frame();
}

// 1,000 boxes in a 10 x 10 x 10 block falling fast onto a border slab just below them, so
// that all of them cross it in the same step. The timed frame is the one of the crossing.
struct CrossingScene {
    TestWorld tw;
    std::vector<Ref<Entity>> bodies;

    explicit CrossingScene(bool border) {
        Entity* slab = tw.create("Border");
        slab->transform().setPosition({0.0f, -2.0f, 0.0f});
        auto* c = slab->addComponent<BoxCollider>();
        c->setSize({100.0f, 2.0f, 100.0f});
        c->setTrigger(true);
        if (border) slab->addComponent<border_control>();
        for (int i = 0; i < kCrossing; ++i) {
            Entity* e = tw.create("Body");
            e->transform().setPosition({-9.0f + 2.0f * (i % 10), 0.0f,
                                        -9.0f + 2.0f * ((i / 10) % 10) + 0.01f * (i / 100)});
            auto* rb = e->addComponent<RigidBody>();
            rb->setUseGravity(false);
            e->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
            bodies.push_back(e);
        }
        tw.step(1);
    }
    // Moves every body into the slab in one step: the next frame is the crossing.
    void send() {
        for (auto& b : bodies)
            b->transform().setPosition(b->transform().position() + Vector3{0.0f, -1.6f, 0.0f});
    }
    // One frame holding exactly one physics step (the setup frame left 1/60 s in the
    // accumulator): the step of the crossing, its trigger reports and the removals.
    void crossingFrame() { tw->frame(0.02f); }
    int alive() const {
        int n = 0;
        for (const auto& b : bodies)
            n += b.get() != nullptr;
        return n;
    }
};

// The engine's frame in which 1,000 bodies enter the border and are removed.
void BM_Border1000_EngineCrossingFrame(benchmark::State& state) {
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CrossingScene s(true);
        s.send();
        state.ResumeTiming();
        s.crossingFrame();
        state.PauseTiming();
        left = s.alive();
        state.ResumeTiming();
    }
    state.counters["left"] = left;
}

// The same frames with a plain trigger slab (no border): what the crossing costs without
// the removal.
void BM_Border1000_EngineCrossingFrameNoBorder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CrossingScene s(false);
        s.send();
        state.ResumeTiming();
        s.crossingFrame();
    }
}

// Bare Bullet: a no-response slab, one step, then the bodies found touching it in the
// manifolds are removed from the world and deleted.
void BM_Border1000_BareBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto config = std::make_unique<btDefaultCollisionConfiguration>();
        auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        auto broadphase = std::make_unique<btDbvtBroadphase>();
        auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        auto world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                               solver.get(), config.get());
        world->setGravity({0, 0, 0});
        btBoxShape slabShape({50, 1, 50});
        btCollisionObject slab;
        slab.setCollisionShape(&slabShape);
        btTransform st = btTransform::getIdentity();
        st.setOrigin({0, -2, 0});
        slab.setWorldTransform(st);
        slab.setCollisionFlags(slab.getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world->addCollisionObject(&slab);
        btBoxShape shape({0.25f, 0.25f, 0.25f});
        btVector3 inertia;
        shape.calculateLocalInertia(1.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < kCrossing; ++i) {
            btTransform t = btTransform::getIdentity();
            t.setOrigin({-9.0f + 2.0f * (i % 10), -1.6f, -9.0f + 2.0f * ((i / 10) % 10)});
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape, inertia)));
            bodies.back()->setWorldTransform(t);
            world->addRigidBody(bodies.back().get());
        }
        state.ResumeTiming();
        world->stepSimulation(0.02f, 1, 0.02f);
        std::vector<btRigidBody*> crossed;
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(m);
            if (pm->getNumContacts() == 0) continue;
            const btCollisionObject* other =
                pm->getBody0() == &slab ? pm->getBody1() : pm->getBody0();
            if (pm->getBody0() != &slab && pm->getBody1() != &slab) continue;
            crossed.push_back(const_cast<btRigidBody*>(btRigidBody::upcast(other)));
        }
        for (btRigidBody* b : crossed)
            world->removeRigidBody(b);
        state.PauseTiming();
        if (crossed.size() != static_cast<size_t>(kCrossing))
            state.SkipWithError("not all crossed");
        for (auto& b : bodies)
            if (b->isInWorld()) world->removeRigidBody(b.get());
        world->removeCollisionObject(&slab);
        bodies.clear();
        state.ResumeTiming();
    }
}

#define REPEATED ->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Pull500_EngineFrameWithBlackHole) REPEATED;
BENCHMARK(BM_Pull500_EngineFrameWithoutBlackHole) REPEATED;
BENCHMARK(BM_Pull500_EngineFrameHandPulled) REPEATED;
BENCHMARK(BM_Pull500_BareBullet) REPEATED;
BENCHMARK(BM_Border1000_EngineCrossingFrame)->Iterations(20) REPEATED;
BENCHMARK(BM_Border1000_EngineCrossingFrameNoBorder)->Iterations(20) REPEATED;
BENCHMARK(BM_Border1000_BareBullet)->Iterations(20) REPEATED;

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();

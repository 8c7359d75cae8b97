// What a blast costs: one blast over 1,000 bodies, and a second of play in which twenty
// bombs go off over a settled pile of 2,000 boxes. Each is measured for the game's blast
// on the engine and for a plain blast on bare Bullet with its own defaults (a sphere
// contact test, then one impulse per body found), side by side in this process.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <vector>

#include "explosives/explosion_blast.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {
namespace {

constexpr float kBox = 0.8f;

// Boxes on a grid: `layers` high, `side` x `side` columns one unit apart, resting on y = 0
// (or floating around the origin when `floating`).
std::vector<Vector3> gridLayout(int side, int layers, bool floating) {
    std::vector<Vector3> out;
    float half = (side - 1) * 0.5f;
    for (int y = 0; y < layers; ++y)
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                Vector3 p{x - half, kBox * 0.5f + y * (kBox + 0.02f), z - half};
                if (floating) p.y = y - (layers - 1) * 0.5f;
                out.push_back(p);
            }
    return out;
}

// Twenty blast points spread over the pile, one every 0.05 s of the second.
std::vector<Vector3> bombSpots(int side) {
    std::vector<Vector3> out;
    float half = side * 0.5f;
    for (int i = 0; i < 20; ++i) {
        float u = static_cast<float>((i * 7) % 20) / 20.0f,
              v = static_cast<float>((i * 13) % 20) / 20.0f;
        out.push_back({(u - 0.5f) * 2 * half * 0.8f, 1.0f, (v - 0.5f) * 2 * half * 0.8f});
    }
    return out;
}

struct EngineScene {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;

    EngineScene(const std::vector<Vector3>& spots, bool gravity) {
        registerPhysicsTypes();
        world = std::make_unique<World>();
        physics = &world->addModule<PhysicsWorld>();
        Entity* ground = world->createEntity("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({200, 1, 200});
        for (Vector3 p : spots) {
            Entity* e = world->createEntity("Box");
            e->transform().setPosition(gravity ? p : p + Vector3{0, 30, 0});
            auto* body = e->addComponent<RigidBody>();
            body->setMass(5);
            body->setUseGravity(gravity);
            e->addComponent<BoxCollider>()->setSize({kBox, kBox, kBox});
        }
        physics->flush();
    }
    void step() { physics->fixedStep(*world, 0.02f); }
    void blast(Vector3 c, float radius = 5.0f) {
        performBlast(*world, {c, radius, 700.0f, 3.5f, nullptr});
    }
};

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{{100, 0.5f, 100}};
    btBoxShape boxShape{{kBox * 0.5f, kBox * 0.5f, kBox * 0.5f}};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareScene(const std::vector<Vector3>& spots, bool gravity) {
        world.setGravity({0, gravity ? -9.81f : 0.0f, 0});
        add(&groundShape, 0, {0, -0.5f, 0});
        for (Vector3 p : spots)
            add(&boxShape, 5, {p.x, gravity ? p.y : p.y + 30, p.z});
    }
    ~BareScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    void add(btCollisionShape* shape, float mass, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia)));
        world.addRigidBody(bodies.back().get());
    }
    void step() { world.stepSimulation(0.02f, 0); }

    // The plain blast: every body whose shape meets the sphere, pushed from the centre
    // towards its centre of mass, falling off linearly with the distance to it.
    void blast(btVector3 c, float radius = 5.0f, float force = 700.0f) {
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        struct Found : btCollisionWorld::ContactResultCallback {
            std::set<btRigidBody*> bodies;
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper* b, int, int) override {
                if (auto* rb = btRigidBody::upcast(
                        const_cast<btCollisionObject*>(b->getCollisionObject())))
                    if (rb->getInvMass() > 0) bodies.insert(rb);
                return 0;
            }
        } found;
        world.contactTest(&probe, found);
        for (btRigidBody* rb : found.bodies) {
            btVector3 d = rb->getCenterOfMassPosition() - c;
            btScalar len = d.length();
            if (len < 1e-4f || len > radius) continue;
            rb->activate();
            rb->applyCentralImpulse(d / len * (force * 0.02f * (1 - len / radius)));
        }
    }
};

void BM_OneBlastOver1000Bodies_Engine(benchmark::State& state) {
    LogCapture quiet;
    EngineScene s(gridLayout(10, 10, true), false);
    s.step();
    for (auto _ : state)
        s.blast({0, 30, 0}, 9.0f);
}

void BM_OneBlastOver1000Bodies_BareBullet(benchmark::State& state) {
    BareScene s(gridLayout(10, 10, true), false);
    s.step();  // the broadphase knows every body, as it would in play
    for (auto _ : state)
        s.blast({0, 30, 0}, 9.0f);
}

// Twenty bombs in one second of play (50 physics steps) over a pile of 2,000 settled boxes.
template <class Scene>
void twentyBombsSecond(benchmark::State& state) {
    LogCapture quiet;
    const int side = 20;
    auto spots = bombSpots(side);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>(gridLayout(side, 5, false), true);
        for (int i = 0; i < 100; ++i)
            s->step();
        state.ResumeTiming();
        for (int stepIndex = 0; stepIndex < 50; ++stepIndex) {
            if (stepIndex % 2 == 0 && stepIndex / 2 < 20) {
                Vector3 c = spots[stepIndex / 2];
                if constexpr (std::is_same_v<Scene, EngineScene>)
                    s->blast(c);
                else
                    s->blast({c.x, c.y, c.z});
            }
            s->step();
        }
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_TwentyBombsInOneSecondOver2000_Engine(benchmark::State& state) {
    twentyBombsSecond<EngineScene>(state);
}
void BM_TwentyBombsInOneSecondOver2000_BareBullet(benchmark::State& state) {
    twentyBombsSecond<BareScene>(state);
}

}  // namespace

BENCHMARK(BM_OneBlastOver1000Bodies_Engine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneBlastOver1000Bodies_BareBullet)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TwentyBombsInOneSecondOver2000_Engine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TwentyBombsInOneSecondOver2000_BareBullet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace sb

BENCHMARK_MAIN();

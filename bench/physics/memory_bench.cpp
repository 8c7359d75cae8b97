// Memory of bodies piled into one spot: every body overlaps every other, so the pair count
// grows with the square of the bodies. The engine against bare Bullet with its defaults on
// the same bodies, one after the other in this process, counting every byte both allocate
// (operator new for the engine's own records, Bullet's aligned allocator for Bullet's).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void* bulletAlloc(size_t n) {
    return counted(n);
}
void bulletFree(void* p) {
    uncounted(p);
}

// Bytes allocated at the peak of `run`, above what was live when it began.
template <class F>
double peakMegabytesOf(F&& run) {
    long long base = liveBytes.load();
    peakBytes = base;
    run();
    return static_cast<double>(peakBytes.load() - base) / (1024.0 * 1024.0);
}

}  // namespace

void* operator new(size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}

namespace sb {
namespace {

constexpr Vector3 kSpot{0.0f, 3.0f, 0.0f};
constexpr int kSteps = 10;

void engineAtOneSpot(int n) {
    World world;
    auto& physics = world.addModule<PhysicsWorld>();
    Entity* ground = world.createEntity("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({100, 1, 100});
    for (int i = 0; i < n; ++i) {
        Entity* e = world.createEntity("Crate");
        e->transform().setPosition(kSpot);
        e->addComponent<RigidBody>();
        e->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
    }
    for (int i = 0; i < kSteps; ++i)
        physics.fixedStep(world, 0.02f);
}

// Bullet as its own samples set it up: default world, default body settings.
void bareAtOneSpot(int n) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    btBoxShape groundShape({50, 0.5f, 50});
    btRigidBody ground(0, nullptr, &groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    world.addRigidBody(&ground);
    btBoxShape box({0.4f, 0.4f, 0.4f});
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < n; ++i) {
        motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), {kSpot.x, kSpot.y, kSpot.z})));
        bodies.push_back(std::make_unique<btRigidBody>(1, motions.back().get(), &box, inertia));
        world.addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < kSteps; ++i)
        world.stepSimulation(0.02f, 0, 0.02f);
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
}

// Peak megabytes over the spawn and the first ten steps, engine and bare Bullet.
void BM_BodiesAtOneSpotPeakMemory(benchmark::State& state) {
    Log::setEchoToStderr(false);
    registerPhysicsTypes();
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double engine = peakMegabytesOf([&] { engineAtOneSpot(n); });
        double bare = peakMegabytesOf([&] { bareAtOneSpot(n); });
        state.counters["engine_MB"] = engine;
        state.counters["bare_default_MB"] = bare;
        state.counters["ratio"] = engine / bare;
    }
}
// 31 stay under the pile guard: all in one spot, every pair overlapping, as in bare Bullet.
// From 250 on the guard stacks the spawns in layers and the engine's memory grows linearly.
BENCHMARK(BM_BodiesAtOneSpotPeakMemory)
    ->Arg(31)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();

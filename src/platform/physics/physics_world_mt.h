// The Bullet objects of one physics world: Bullet's plain world for one thread, its
// multi-threaded classes for more, kept deterministic: the same steps on the same thread
// count give the same run. Shared by the files of this folder only.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sb {

struct BulletWorld {
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btConstraintSolver> solver;
    // More threads: solves a big island (a heap) in batches of contacts that share no body,
    // the batches of a phase in parallel.
    std::unique_ptr<btConstraintSolver> islandSolver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    int threads = 1;  // as many as it got: 1 when Bullet has no threads
};

// `beforeIslands` runs once a step, between the narrowphase and the islands (see
// resting_world.h).
BulletWorld makeBulletWorld(int threads, btCollisionConfiguration& config,
                            btBroadphaseInterface& broadphase, std::function<void()> beforeIslands);

}  // namespace sb

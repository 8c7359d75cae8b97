// Bullet's multi-threaded world with the two places where it would let the thread timing
// into the results taken out (the order of new contact manifolds, and continuous collision
// sweeps that read bodies other threads are moving) and its crash on a joint that belongs to
// no island mended.
#include "platform/physics/physics_world_mt.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcherMt.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <BulletDynamics/Dynamics/btSimulationIslandManagerMt.h>
#include <LinearMath/btThreads.h>

#include <algorithm>

#include "platform/physics/physics_threads.h"
#include "platform/physics/resting_world.h"

namespace sb {

namespace {

// Pairs are dispatched in parallel, and Bullet appends the manifolds each thread made in
// the order of its threads: which thread got which pairs varies from run to run, and the
// solver, which walks manifolds in that order, then gives other results. Here each manifold
// made or released during dispatch is tagged with its pair's index and its place in that
// pair's work, and the batch is applied in tag order, whatever thread did the work.
class OrderedCollisionDispatcherMt : public btCollisionDispatcherMt {
public:
    explicit OrderedCollisionDispatcherMt(btCollisionConfiguration* config)
        : btCollisionDispatcherMt(config), work_(BT_MAX_THREAD_COUNT) {
        // A pool resized after the dispatcher was made may use higher thread indices.
        m_batchManifoldsPtr.resize(BT_MAX_THREAD_COUNT);
        m_batchReleasePtr.resize(BT_MAX_THREAD_COUNT);
    }

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override {
        btPersistentManifold* m = btCollisionDispatcherMt::getNewManifold(b0, b1);
        if (m_batchUpdating) {
            ThreadWork& w = work_[btGetCurrentThreadIndex()];
            w.made.push_back({w.nextKey(), m});
        }
        return m;
    }

    void releaseManifold(btPersistentManifold* m) override {
        if (!m_batchUpdating) {
            btCollisionDispatcherMt::releaseManifold(m);
            return;
        }
        ThreadWork& w = work_[btGetCurrentThreadIndex()];
        w.released.push_back({w.nextKey(), m});
    }

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher*) override {
        int pairCount = pairCache->getNumOverlappingPairs();
        if (pairCount == 0) return;
        PairLoop loop(*this, pairCache->getOverlappingPairArrayPtr(), info);
        m_batchUpdating = true;
        btParallelFor(0, pairCount, m_grainSize, loop);
        m_batchUpdating = false;
        applyBatch();
    }

private:
    struct Tagged {
        uint64_t key;
        btPersistentManifold* manifold;
        bool operator<(const Tagged& o) const { return key < o.key; }
    };
    struct ThreadWork {
        uint64_t pair = 0;
        uint32_t step = 0;
        std::vector<Tagged> made, released;
        uint64_t nextKey() { return pair << 32 | step++; }
    };

    struct PairLoop : btIParallelForBody {
        PairLoop(OrderedCollisionDispatcherMt& d, btBroadphasePair* pairs,
                 const btDispatcherInfo& info)
            : dispatcher(d), pairs(pairs), info(info) {}
        void forLoop(int begin, int end) const override {
            ThreadWork& w = dispatcher.work_[btGetCurrentThreadIndex()];
            btNearCallback near = dispatcher.getNearCallback();
            for (int i = begin; i < end; ++i) {
                w.pair = static_cast<uint64_t>(i);
                w.step = 0;
                near(pairs[i], dispatcher, info);
            }
        }
        OrderedCollisionDispatcherMt& dispatcher;
        btBroadphasePair* pairs;
        const btDispatcherInfo& info;
    };

    void applyBatch() {
        made_.clear();
        released_.clear();
        for (ThreadWork& w : work_) {
            made_.insert(made_.end(), w.made.begin(), w.made.end());
            released_.insert(released_.end(), w.released.begin(), w.released.end());
            w.made.clear();
            w.released.clear();
        }
        // Bullet's own copies of the batch: applied here in tag order instead.
        for (int i = 0; i < m_batchManifoldsPtr.size(); ++i)
            m_batchManifoldsPtr[i].resizeNoInitialize(0);
        std::sort(made_.begin(), made_.end());
        std::sort(released_.begin(), released_.end());
        for (const Tagged& t : made_) {
            t.manifold->m_index1a = m_manifoldsPtr.size();
            m_manifoldsPtr.push_back(t.manifold);
        }
        for (const Tagged& t : released_)
            btCollisionDispatcherMt::releaseManifold(t.manifold);
    }

    std::vector<ThreadWork> work_;  // by Bullet's thread index
    std::vector<Tagged> made_, released_;
};

// The solver of a big island (a heap), in batches of contacts that share no body, the batches
// of a phase in parallel. Each contact's friction is solved with it: one pass over the phases
// each iteration instead of three (every phase waits for every thread) that also walks each
// contact once, not once more for its rolling friction. Small islands keep the plain order.
class InterleavedSolverMt : public btSequentialImpulseConstraintSolverMt {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* draw,
                        btDispatcher* dispatcher) override {
        btContactSolverInfo interleaved = info;
        interleaved.m_solverMode |= SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
        return btSequentialImpulseConstraintSolverMt::solveGroup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, interleaved,
            draw, dispatcher);
    }
};

// A joint between two bodies that both follow their entities (a ragdoll held kinematic)
// belongs to no island; Bullet's multi-threaded island manager would look that island up at
// index -1 and crash. Such a joint has nothing to solve: it is left out.
class IslandManagerMt : public btSimulationIslandManagerMt {
protected:
    void addConstraintsToIslands(btAlignedObjectArray<btTypedConstraint*>& constraints) override {
        for (int i = 0; i < constraints.size(); ++i) {
            btTypedConstraint* c = constraints[i];
            if (!c->isEnabled()) continue;
            int a = c->getRigidBodyA().getIslandTag(), b = c->getRigidBodyB().getIslandTag();
            int id = a >= 0 ? a : b;
            if (id < 0) continue;
            // A sleeping island has no entry.
            if (Island* island = getIsland(id)) island->constraintArray.push_back(c);
        }
    }
};

// A body fast enough for a continuous collision sweep tests the world along its path. In
// Bullet's parallel loops that sweep reads bodies other threads are moving at that moment;
// the few bodies that sweep run on this thread, before the parallel loop moves the rest.
class OrderedDynamicsWorldMt : public btDiscreteDynamicsWorldMt {
public:
    OrderedDynamicsWorldMt(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolverPoolMt* pool, btConstraintSolver* islandSolver,
                           btCollisionConfiguration* config)
        : btDiscreteDynamicsWorldMt(dispatcher, broadphase, pool, islandSolver, config) {
        // Bullet made its own island manager and frees whichever one is in place at the end.
        int batch =
            static_cast<btSimulationIslandManagerMt*>(m_islandManager)->getMinimumSolverBatchSize();
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        auto* islands = new (btAlignedAlloc(sizeof(IslandManagerMt), 16)) IslandManagerMt();
        islands->setMinimumSolverBatchSize(batch);
        m_islandManager = islands;
    }

protected:
    void createPredictiveContacts(btScalar dt) override {
        BT_PROFILE("createPredictiveContacts");
        releasePredictiveContacts();
        splitBySweep(dt);
        if (!swept_.empty())
            createPredictiveContactsInternal(swept_.data(), static_cast<int>(swept_.size()), dt);
    }

    void integrateTransforms(btScalar dt) override {
        BT_PROFILE("integrateTransforms");
        splitBySweep(dt);
        if (!swept_.empty())
            integrateTransformsInternal(swept_.data(), static_cast<int>(swept_.size()), dt);
        if (plain_.empty()) return;
        struct Loop : btIParallelForBody {
            OrderedDynamicsWorldMt* world;
            btScalar dt;
            void forLoop(int begin, int end) const override {
                world->integrateTransformsInternal(&world->plain_[begin], end - begin, dt);
            }
        } loop;
        loop.world = this;
        loop.dt = dt;
        btParallelFor(0, static_cast<int>(plain_.size()), kBodyGrain, loop);
    }

    // The boxes are worked out on every thread (a compound's box visits all its parts); the
    // broadphase takes them on this one, in the objects' order, as Bullet's own loop gives them.
    void updateAabbs() override {
        BT_PROFILE("updateAabbs");
        int n = m_collisionObjects.size();
        if (n == 0) return;
        boxes_.resize(n);
        struct Loop : btIParallelForBody {
            OrderedDynamicsWorldMt* world;
            void forLoop(int begin, int end) const override {
                for (int i = begin; i < end; ++i)
                    world->workOutBox(*world->m_collisionObjects[i], world->boxes_[i]);
            }
        } loop;
        loop.world = this;
        btParallelFor(0, n, kBodyGrain, loop);
        for (int i = 0; i < n; ++i)
            if (boxes_[i].update) placeBox(*m_collisionObjects[i], boxes_[i]);
    }

private:
    static constexpr int kBodyGrain = 50;  // Bullet's own grain for per-body loops

    struct Box {
        btVector3 lo, hi;
        bool update;
    };

    // What Bullet's updateSingleAabb works out, split from what it hands the broadphase.
    void workOutBox(const btCollisionObject& o, Box& box) const {
        box.update = m_forceUpdateAllAabbs || o.isActive();
        if (!box.update) return;
        const btCollisionShape& shape = *o.getCollisionShape();
        btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold,
                        gContactBreakingThreshold);
        shape.getAabb(o.getWorldTransform(), box.lo, box.hi);
        box.lo -= reach;
        box.hi += reach;
        if (getDispatchInfo().m_useContinuous &&
            o.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
            !o.isStaticOrKinematicObject()) {
            btVector3 lo, hi;
            shape.getAabb(o.getInterpolationWorldTransform(), lo, hi);
            box.lo.setMin(lo - reach);
            box.hi.setMax(hi + reach);
        }
    }

    void placeBox(btCollisionObject& o, const Box& box) {
        // A moving box this big went wrong: Bullet takes the object out of the simulation.
        if (!o.isStaticObject() && (box.hi - box.lo).length2() >= btScalar(1e12)) {
            o.setActivationState(DISABLE_SIMULATION);
            return;
        }
        m_broadphasePairCache->setAabb(o.getBroadphaseHandle(), box.lo, box.hi, m_dispatcher1);
    }

    // The same test Bullet's integration makes before it sweeps a body.
    bool sweeps(btRigidBody& body, btScalar dt) const {
        if (!body.isActive() || body.isStaticOrKinematicObject()) return false;
        btScalar threshold = body.getCcdSquareMotionThreshold();
        if (!getDispatchInfo().m_useContinuous || threshold == btScalar(0)) return false;
        btTransform predicted;
        body.predictIntegratedTransform(dt, predicted);
        return threshold < (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
    }

    void splitBySweep(btScalar dt) {
        int n = m_nonStaticRigidBodies.size();
        marks_.assign(n, 0);
        struct Loop : btIParallelForBody {
            OrderedDynamicsWorldMt* world;
            btScalar dt;
            void forLoop(int begin, int end) const override {
                for (int i = begin; i < end; ++i) {
                    btRigidBody& body = *world->m_nonStaticRigidBodies[i];
                    body.setHitFraction(1.0f);
                    world->marks_[i] = world->sweeps(body, dt);
                }
            }
        } loop;
        loop.world = this;
        loop.dt = dt;
        if (n > 0) btParallelFor(0, n, kBodyGrain, loop);
        swept_.clear();
        plain_.clear();
        for (int i = 0; i < n; ++i)
            (marks_[i] ? swept_ : plain_).push_back(m_nonStaticRigidBodies[i]);
    }

    std::vector<char> marks_;
    std::vector<btRigidBody*> swept_, plain_;
    std::vector<Box> boxes_;
};

}  // namespace

BulletWorld makeBulletWorld(int threads, btCollisionConfiguration& config,
                            btBroadphaseInterface& broadphase,
                            std::function<void()> beforeIslands) {
    BulletWorld w;
    if (threads > 1 && usePhysicsThreads(threads)) {
        w.threads = std::min(threads, kMaxPhysicsThreads);
        w.dispatcher = std::make_unique<OrderedCollisionDispatcherMt>(&config);
        auto pool = std::make_unique<btConstraintSolverPoolMt>(w.threads);
        w.islandSolver = std::make_unique<InterleavedSolverMt>();
        auto world = std::make_unique<RestingWorld<OrderedDynamicsWorldMt>>(
            w.dispatcher.get(), &broadphase, pool.get(), w.islandSolver.get(), &config);
        world->beforeIslands = std::move(beforeIslands);
        w.world = std::move(world);
        w.solver = std::move(pool);
        return w;
    }
    w.dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<RestingWorld<btDiscreteDynamicsWorld>>(
        w.dispatcher.get(), &broadphase, w.solver.get(), &config);
    world->beforeIslands = std::move(beforeIslands);
    w.world = std::move(world);
    return w;
}

}  // namespace sb

// The physics on several threads: a world gets the threads it asks for, and a busy run
// (a heap that never settles, fast bodies swept against the ground, a ragdoll, removals,
// blasts) comes out the same every time, reports included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/physics_threads.h"
#include "support/chain_ragdoll.h"

namespace sb::test {
namespace {

struct BusyRun {
    uint64_t state = 0;
    std::vector<std::string> reports;  // the ground's collision reports, in the order they came
};

BusyRun runBusyHeap(int threads) {
    TestWorld tw(TestWorld::defaultOptions(), threads);
    BusyRun run;
    Entity* ground = makeGround(tw);
    auto* recorder = ground->addComponent<ReportRecorder>();
    recorder->onHit = [&run](ReportRecorder&, const Collision& c) {
        run.reports.push_back(c.collider ? c.collider->entity().name() : "?");
    };
    makeChainRagdoll(tw.world(), {0, 2, 0});
    std::vector<Entity*> live;
    for (int frame = 0; frame < 420; ++frame) {
        if (frame % 2 == 0 && frame < 300) {
            Vector3 p{(frame % 9) * 0.7f - 3.0f, 3.0f + (frame % 5) * 0.6f,
                      (frame % 4) * 0.8f - 1.2f};
            std::string name = "Prop" + std::to_string(frame);
            live.push_back(frame % 6 ? makeBox(tw, name.c_str(), p, Vector3::one() * 0.6f)
                                     : makeSphere(tw, name.c_str(), p, 0.35f));
        }
        if (frame % 30 == 15) {
            // Fast enough to be swept against the ground instead of tunnelling through it.
            Entity* shot =
                makeSphere(tw, ("Shot" + std::to_string(frame)).c_str(), {2, 8, 2}, 0.2f);
            auto* body = shot->getComponent<RigidBody>();
            body->setCollisionDetection(CollisionDetection::Continuous);
            body->setVelocity({0, -60, 0});
            live.push_back(shot);
        }
        if (frame % 10 == 9 && live.size() > 5) {
            size_t at = live.size() / 2;
            tw->destroy(live[at]);
            live.erase(live.begin() + static_cast<long>(at));
        }
        if (frame % 60 == 30)
            live.front()->getComponent<RigidBody>()->addExplosionForce(400, {0, 0, 0}, 6);
        tw.step();
    }
    run.state = physicsOf(tw).stateHash();
    return run;
}

TEST(PhysicsThreads, AWorldStepsOnTheThreadsItAsksFor) {
    for (int threads : {1, 2, 4, kMaxPhysicsThreads}) {
        TestWorld tw(TestWorld::defaultOptions(), threads);
        EXPECT_EQ(physicsOf(tw).threads(), threads);
    }
}

TEST(PhysicsThreads, BusyHeapTwiceOnFourThreadsGivesTheSameRun) {
    BusyRun first = runBusyHeap(4);
    BusyRun second = runBusyHeap(4);
    EXPECT_EQ(first.state, second.state);
    EXPECT_EQ(first.reports, second.reports);
    EXPECT_GT(first.reports.size(), 20u) << "the heap keeps reporting while it is busy";
}

// The work is split into the same pieces whatever the count, so every count above one gives
// the run four give (one thread is Bullet's plain world, which orders its work otherwise).
TEST(PhysicsThreads, BusyHeapGivesTheSameRunOnEveryCountAboveOne) {
    BusyRun four = runBusyHeap(4);
    for (int threads : {2, kMaxPhysicsThreads}) {
        BusyRun other = runBusyHeap(threads);
        EXPECT_EQ(other.state, four.state) << threads << " threads";
        EXPECT_EQ(other.reports, four.reports) << threads << " threads";
    }
}

// A packed block of crates settling onto the ground: one island of several hundred contacts,
// big enough that the threaded world solves it in batches on every thread. Where the crates
// end up, and the run's hash.
struct Block {
    uint64_t state = 0;
    std::vector<float> heights;
};

Block settleBlock(int threads) {
    TestWorld tw(TestWorld::defaultOptions(), threads);
    makeGround(tw);
    std::vector<Entity*> crates;
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 12; ++x) {
                Vector3 at{(x - 6) * 0.62f, 0.32f + y * 0.62f, (z - 5) * 0.62f};
                crates.push_back(makeBox(tw, "Crate", at, Vector3::one() * 0.6f));
            }
    tw.step(120);
    Block b;
    b.state = physicsOf(tw).stateHash();
    for (Entity* e : crates)
        b.heights.push_back(e->transform().position().y);
    return b;
}

TEST(PhysicsThreads, ABigIslandSolvedInBatchesIsTheSameEveryRunAndRestsAsOnOne) {
    Block one = settleBlock(1);
    for (int threads : {2, 4, kMaxPhysicsThreads}) {
        Block first = settleBlock(threads), second = settleBlock(threads);
        EXPECT_EQ(first.state, second.state) << threads << " threads";
        ASSERT_EQ(first.heights.size(), one.heights.size());
        // The batches solve the contacts in another order than one thread does, so the
        // crates may settle a hair apart, but each stands where it stands on one thread.
        for (size_t i = 0; i < one.heights.size(); ++i)
            ASSERT_NEAR(first.heights[i], one.heights[i], 0.02f)
                << "crate " << i << " on " << threads << " threads";
    }
}

// A field of crates dropped apart onto the ground, wide enough that the contact walk and the
// pair expiry are looked ahead on every thread: how often each crate reports landing, first
// dropped and then three in four lifted and dropped again.
std::vector<int> landingsOnAField(int threads) {
    TestWorld tw(TestWorld::defaultOptions(), threads);
    Entity* ground = makeGround(tw);
    std::vector<Entity*> crates;
    std::vector<int> landings;
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x)
            crates.push_back(makeBox(tw, std::to_string(crates.size()).c_str(),
                                     {(x - 10) * 1.5f, 0.51f, (z - 10) * 1.5f}));
    landings.assign(crates.size(), 0);
    ground->addComponent<ReportRecorder>()->onHit = [&](ReportRecorder&, const Collision& c) {
        ++landings.at(std::stoul(c.collider->entity().name()));
    };
    tw.step(60);
    for (size_t i = 0; i < crates.size(); ++i)
        if (i % 4 != 0)
            crates[i]->transform().setPosition(crates[i]->transform().position() +
                                               Vector3{0, 1.5f, 0});
    tw.step(90);
    return landings;
}

TEST(PhysicsThreads, EveryCrateOfAWideFieldReportsEachLandingOnceAsOnOneThread) {
    std::vector<int> one = landingsOnAField(1);
    for (size_t i = 0; i < one.size(); ++i)
        ASSERT_EQ(one[i], i % 4 == 0 ? 1 : 2) << "crate " << i << " on one thread";
    for (int threads : {2, 4})
        EXPECT_EQ(landingsOnAField(threads), one) << threads << " threads";
}

// A ragdoll held kinematic keeps its joints: a joint with no moving body belongs to no island.
TEST(PhysicsThreads, AJointBetweenTwoKinematicBodiesSteps) {
    TestWorld tw(TestWorld::defaultOptions(), 4);
    makeGround(tw);
    Entity* doll = makeChainRagdoll(tw.world(), {0, 3, 0});
    for (RigidBody* rb : doll->getComponentsInChildren<RigidBody>())
        rb->setKinematic(true);
    Entity* crate = makeBox(tw, "Crate", {3, 2, 0});
    tw.step(90);
    EXPECT_NEAR(doll->transform().position().y, 3.0f, 1e-4f);
    EXPECT_LT(crate->transform().position().y, 0.6f) << "the rest of the world still steps";
}

}  // namespace
}  // namespace sb::test

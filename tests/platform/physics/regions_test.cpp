#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "physics_fixture.h"

namespace sb::test {
namespace {

// A settled block of crates, 12 x 12 in three layers, all asleep.
struct SleepingBlock {
    TestWorld tw;
    std::vector<Entity*> crates;

    SleepingBlock() {
        makeGround(tw);
        for (int i = 0; i < 432; ++i)
            crates.push_back(makeBox(
                tw, "Crate", {(i % 12) * 1.01f, 0.5f + (i / 144) * 1.0f, (i / 12 % 12) * 1.01f}));
        tw.seconds(3.0f);
    }
    int awake() { return physicsOf(tw).awakeBodyCount(); }
};

// Something landing on a sleeping heap wakes what it hits and what that pushes, not the
// whole heap; the far side sleeps on, and the heap is asleep again soon after.
TEST(PhysicsRegions, APropLandingOnASleepingHeapWakesOnlyItsNeighbourhood) {
    SleepingBlock block;
    ASSERT_EQ(block.awake(), 0);
    Entity* farCorner = block.crates[143 + 288];
    Vector3 farAt = farCorner->transform().position();
    Entity* dropped = makeBox(block.tw, "Dropped", {0.5f, 5.0f, 0.5f});
    int most = 0;
    bool farWoke = false;
    for (int frame = 0; frame < 180; ++frame) {
        block.tw.step();
        most = std::max(most, block.awake());
        farWoke |= !farCorner->getComponent<RigidBody>()->isSleeping();
    }
    EXPECT_GT(most, 1) << "the crates it landed on wake";
    EXPECT_LT(most, 40);
    EXPECT_FALSE(farWoke);
    EXPECT_EQ(farCorner->transform().position(), farAt);
    // It rests on the heap's top layer, not inside it.
    EXPECT_GT(dropped->transform().position().y, 3.4f);
    block.tw.seconds(3.0f);
    EXPECT_EQ(block.awake(), 0);
}

// A body waking in a sleeping heap stands on the sleeping ones around it from its first
// step: neither one the game wakes between steps nor one a landing prop wakes in the middle
// of a step sinks into what it rests on.
TEST(PhysicsRegions, AWokenBodyRestsOnTheSleepingOnesAroundIt) {
    struct Case {
        const char* name;
        int crate;  // in SleepingBlock's order: 144 a layer, 12 a row
        void (*act)(SleepingBlock&, Entity* crate);
    };
    const Case cases[] = {
        {"woken by the game", 144 + 66,
         [](SleepingBlock&, Entity* crate) { crate->getComponent<RigidBody>()->wakeUp(); }},
        {"landed on", 288 + 66,
         [](SleepingBlock& block, Entity* crate) {
             makeBox(block.tw, "Dropped", crate->transform().position() + Vector3{0, 1.4f, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SleepingBlock block;
        ASSERT_EQ(block.awake(), 0);
        Entity* crate = block.crates[k.crate];
        float startY = crate->transform().position().y;
        k.act(block, crate);
        bool woke = false;
        float lowest = startY;
        for (int frame = 0; frame < 60; ++frame) {
            block.tw.step();
            woke |= !crate->getComponent<RigidBody>()->isSleeping();
            lowest = std::min(lowest, crate->transform().position().y);
        }
        EXPECT_TRUE(woke);
        EXPECT_GT(lowest, startY - 0.02f);
    }
}

// A sleeping body is held in place as if it were ground; whatever takes its support away
// or pushes it must still move it.
TEST(PhysicsRegions, WhatHoldsASleepingBodyUpOrPushesItWakesIt) {
    struct Case {
        const char* name;
        void (*act)(TestWorld&, Entity* lower, Entity* upper);
        bool upperFalls;
    };
    const Case cases[] = {
        {"support destroyed", [](TestWorld& tw, Entity* lower, Entity*) { tw->destroy(lower); },
         true},
        {"support switched off",
         [](TestWorld&, Entity* lower, Entity*) { lower->setActive(false); }, true},
        {"support slid out fast",
         [](TestWorld&, Entity* lower, Entity*) {
             lower->getComponent<RigidBody>()->setVelocity({6, 0, 0});
         },
         true},
        {"impulse on the upper one",
         [](TestWorld&, Entity*, Entity* upper) {
             upper->getComponent<RigidBody>()->addForce({0, 0, 4}, ForceMode::Impulse);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        makeGround(tw);
        Entity* lower = makeBox(tw, "Lower", {0, 0.5f, 0});
        Entity* upper = makeBox(tw, "Upper", {0, 1.5f, 0});
        tw.seconds(2.0f);
        ASSERT_TRUE(upper->getComponent<RigidBody>()->isSleeping());
        Vector3 before = upper->transform().position();
        k.act(tw, lower, upper);
        tw.seconds(2.0f);
        Vector3 after = upper->transform().position();
        if (k.upperFalls)
            EXPECT_LT(after.y, before.y - 0.5f);
        else
            EXPECT_GT(Vector3::distance(after, before), 0.5f);
    }
}

// An animated kinematic part moving in the open costs no step and wakes nothing; one that
// sweeps into a sleeping crate or a trigger still pushes it or reports the entry.
struct Swinger : Component {
    Vector3 from, to;
    float t = 0.0f;
    void update() override {
        t += 1.0f / 60.0f;
        transform().setPosition(Vector3::lerp(from, to, t / 2.0f));
    }
};

TEST(PhysicsRegions, AMovingKinematicPartWakesOnlyWhatItReaches) {
    TestWorld tw;
    makeGround(tw);
    Entity* crate = makeBox(tw, "Crate", {6, 0.5f, 0});
    Entity* zone = tw.create("Zone");
    zone->transform().setPosition({0, 0.5f, 8});
    auto* trigger = zone->addComponent<BoxCollider>();
    trigger->setSize({1, 1, 1});
    trigger->setTrigger(true);
    auto* zoneHits = zone->addComponent<ReportRecorder>();
    tw.seconds(2.0f);
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());

    struct Case {
        const char* name;
        Vector3 from, to;
        bool pushesCrate, entersZone;
    };
    const Case cases[] = {
        {"in the open", {-6, 0.5f, 0}, {-6, 0.5f, -4}, false, false},
        {"through the crate", {3, 0.5f, 0}, {9, 0.5f, 0}, true, false},
        {"through the trigger", {-3, 0.5f, 8}, {3, 0.5f, 8}, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Vector3 crateAt = crate->transform().position();
        zoneHits->triggers.clear();
        Entity* arm = tw.create("Arm");
        arm->transform().setPosition(k.from);
        arm->addComponent<RigidBody>()->setKinematic(true);
        arm->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        auto* swing = arm->addComponent<Swinger>();
        swing->from = k.from;
        swing->to = k.to;
        tw.seconds(2.5f);
        EXPECT_EQ(Vector3::distance(crate->transform().position(), crateAt) > 0.3f, k.pushesCrate);
        EXPECT_EQ(!zoneHits->triggers.empty(), k.entersZone);
        tw->destroy(arm);
        tw.seconds(2.0f);
        EXPECT_EQ(physicsOf(tw).awakeBodyCount(), 0);
    }
}

// A sleeping body's trigger resting against a post: steps skipped while everything sleeps
// look at no pair, so the overlap goes on and is not reported again when the world wakes.
TEST(PhysicsRegions, ATriggerOnASleepingBodyReportsItsOverlapOnce) {
    TestWorld tw;
    makeGround(tw);
    Entity* post = tw.create("Post");
    post->transform().setPosition({0.9f, 0.5f, 0});
    post->addComponent<BoxCollider>()->setSize({0.5f, 1, 0.5f});
    auto* postHits = post->addComponent<ReportRecorder>();
    Entity* box = makeBox(tw, "Box", {0, 0.5f, 0});
    Entity* sensor = tw.create("Sensor", box);
    auto* trigger = sensor->addComponent<BoxCollider>();
    trigger->setSize({2, 0.5f, 0.5f});
    trigger->setTrigger(true);
    tw.seconds(2.0f);
    ASSERT_TRUE(box->getComponent<RigidBody>()->isSleeping());
    ASSERT_EQ(postHits->triggers.size(), 1u);
    tw.seconds(1.0f);
    makeBox(tw, "Elsewhere", {20, 3, 20});
    tw.seconds(1.0f);
    EXPECT_EQ(postHits->triggers.size(), 1u);
}

// Drives its body to and fro along x while it is awake: `speed`, turning back every
// `stepsPerLeg` fixed steps (0: never).
struct Shaker : Component {
    float speed = 0.0f;
    int stepsPerLeg = 0;
    int steps = 0;
    void fixedUpdate() override {
        auto* rb = entity().getComponent<RigidBody>();
        if (rb->isSleeping()) return;
        bool back = stepsPerLeg > 0 && (steps++ / stepsPerLeg) % 2 == 1;
        rb->setVelocity({back ? -speed : speed, 0, 0});
    }
};

// A body among others that trembles where it is, though the solver keeps pushing it to and
// fro faster than a resting body moves, sleeps; one that really goes somewhere slowly does not.
TEST(PhysicsRegions, ABodyTremblingInPlaceInAHeapSleepsWhateverItsSpeed) {
    struct Case {
        const char* name;
        float speed;
        int stepsPerLeg;
        float within;  // seconds to fall asleep; 0: still awake after 4 s
    };
    const Case cases[] = {
        {"trembling in place", 0.4f, 1, 1.0f},
        {"sliding slowly across", 0.3f, 0, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        makeGround(tw);
        makeBox(tw, "Slab", {0, 0.5f, 0}, {8, 1, 8});
        Entity* crate = makeBox(tw, "Crate", {-1.5f, 1.5f, 0});
        tw.seconds(0.5f);
        auto* shaker = crate->addComponent<Shaker>();
        shaker->speed = k.speed;
        shaker->stepsPerLeg = k.stepsPerLeg;
        crate->getComponent<RigidBody>()->wakeUp();
        float asleepAt = 0.0f;
        for (int frame = 1; frame <= 240 && asleepAt == 0.0f; ++frame) {
            tw.step();
            if (crate->getComponent<RigidBody>()->isSleeping()) asleepAt = frame / 60.0f;
        }
        if (k.within > 0.0f) {
            EXPECT_GT(asleepAt, 0.0f);
            EXPECT_LE(asleepAt, k.within);
        } else {
            EXPECT_EQ(asleepAt, 0.0f);
        }
    }
}

// A body trembling in a heap keeps drawing back from the sleeping ones beside it by a few
// centimetres. That used to wake each of them, which trembled in turn and woke the next, so
// the cluster never rested; now only one that really moves off leaves a sleeper to fall.
TEST(PhysicsRegions, ABodyTremblingBesideSleepingOnesLetsThemSleepOn) {
    struct Case {
        const char* name;
        float speed;
        int stepsPerLeg;      // 0: one way only
        bool upperGoesAlong;  // rides on it or falls, never left hanging in the air
    };
    const Case cases[] = {
        {"trembling in place", 0.6f, 3, false},
        {"sliding slowly away", 0.5f, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        makeGround(tw);
        // A row of crates face to face, the trembler beside it with a crate on top.
        std::vector<Entity*> row;
        for (int i = 0; i < 6; ++i)
            row.push_back(makeBox(tw, "Row", {static_cast<float>(i), 0.5f, 0}));
        Entity* upper = makeBox(tw, "Upper", {-1.0f, 1.5f, 0});
        Entity* trembler = makeBox(tw, "Trembler", {-1.0f, 0.5f, 0});
        tw.seconds(2.0f);
        ASSERT_EQ(physicsOf(tw).awakeBodyCount(), 0);
        Vector3 upperAt = upper->transform().position();
        auto* shaker = trembler->addComponent<Shaker>();
        shaker->speed = -k.speed;
        shaker->stepsPerLeg = k.stepsPerLeg;
        int rowWakes = 0;
        std::vector<bool> wasAwake(row.size(), false);
        for (int frame = 0; frame < 180; ++frame) {
            trembler->getComponent<RigidBody>()->wakeUp();
            tw.step();
            for (size_t i = 0; i < row.size(); ++i) {
                bool awake = !row[i]->getComponent<RigidBody>()->isSleeping();
                rowWakes += awake && !wasAwake[i];
                wasAwake[i] = awake;
            }
        }
        tw->destroy(shaker);
        bool moved = Vector3::distance(upper->transform().position(), upperAt) > 0.5f;
        EXPECT_EQ(moved, k.upperGoesAlong);
        if (k.upperGoesAlong) continue;
        EXPECT_EQ(rowWakes, 0);
        tw.seconds(1.5f);
        EXPECT_EQ(physicsOf(tw).awakeBodyCount(), 0);
    }
}

}  // namespace
}  // namespace sb::test

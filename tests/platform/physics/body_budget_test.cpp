#include <gtest/gtest.h>

#include <deque>

#include "physics_fixture.h"
#include "platform/physics/body_budget.h"
#include "support/chain_ragdoll.h"

namespace sb::test {
namespace {

TEST(BodyBudget, PastTheLimitTheOldestSpawnedPropsFadeOutAndGo) {
    TestWorld tw;
    makeGround(tw);
    BodyBudget& budget = *BodyBudget::of(tw.world());
    EXPECT_EQ(budget.limit(), BodyBudget::kDefaultLimit);
    budget.setLimit(12);
    std::vector<Ref<Entity>> mapProps, spawned;
    for (int i = 0; i < 5; ++i)
        mapProps.push_back(makeBox(tw, "MapCrate", {i * 2.0f - 10.0f, 0.5f, 5}));
    for (int i = 0; i < 10; ++i) {
        Entity* e = makeBox(tw, "Spawned", {i * 1.5f - 7.0f, 0.5f, 0});
        BodyBudget::noteSpawned(tw.world(), *e);
        spawned.push_back(e);
        tw.step();
    }
    tw.seconds(0.5f);
    EXPECT_EQ(budget.fading(), 3) << "the three oldest, and no more";
    EXPECT_LT(spawned[0]->transform().position().y, 0.0f) << "it sinks through the ground";
    tw.seconds(BodyBudget::kFadeSeconds);
    EXPECT_EQ(budget.load(tw.world()), 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(spawned[i]) << i;
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(spawned[i]) << i;
    for (const auto& e : mapProps)
        EXPECT_TRUE(e) << "the map's own bodies never go";
}

// Spawns within one frame meet the budget as each is made, and a fade that ends does not
// start new ones: the count settles at the limit, whatever the pace.
TEST(BodyBudget, SpawnsInOneFrameOrSteadilySettleAtTheLimit) {
    struct Case {
        const char* name;
        int limit, spawns, perFrame, framesBetween;
    };
    const Case cases[] = {
        {"300 in one frame, limit 150", 150, 300, 300, 0},
        {"40 at 4 a second, limit 10", 10, 40, 1, 15},
        {"60 in threes each frame, limit 20", 20, 60, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        makeGround(tw);
        BodyBudget& budget = *BodyBudget::of(tw.world());
        budget.setLimit(c.limit);
        for (int made = 0; made < c.spawns;) {
            for (int i = 0; i < c.perFrame && made < c.spawns; ++i, ++made) {
                float x = static_cast<float>(made % 20) * 1.2f - 12.0f;
                float z = static_cast<float>(made / 20) * 1.2f;
                BodyBudget::noteSpawned(tw.world(), *makeBox(tw, "Spawned", {x, 0.5f, z}));
                EXPECT_LE(budget.load(tw.world()), c.limit);
            }
            tw.step(std::max(1, c.framesBetween));
        }
        tw.seconds(BodyBudget::kFadeSeconds + 0.5f);
        int left = 0;
        tw->scene().forEachEntity([&](Entity& e) { left += e.name() == "Spawned"; });
        EXPECT_EQ(left, c.limit);
        EXPECT_EQ(physicsOf(tw).bodyCount(), c.limit);
        EXPECT_EQ(budget.fading(), 0);
    }
}

// A long session of spawning and deleting, with a few things alive at any time: the list of
// what the player made comes back to about what is alive, whatever the limit (a map run with
// a limit of 10,000 kept every deleted thing of its first 20,000).
TEST(BodyBudget, DeletedThingsLeaveTheListWhateverTheLimit) {
    for (int limit : {BodyBudget::kDefaultLimit, 100000}) {
        SCOPED_TRACE(limit);
        TestWorld tw;
        makeGround(tw);
        BodyBudget& budget = *BodyBudget::of(tw.world());
        budget.setLimit(limit);
        std::deque<Entity*> alive;
        for (int i = 0; i < 2000; ++i) {
            Entity* e = makeBox(tw, "Spawned", {static_cast<float>(i % 10) * 1.5f, 0.5f, 0});
            BodyBudget::noteSpawned(tw.world(), *e);
            alive.push_back(e);
            if (alive.size() > 10) {
                tw->destroy(alive.front());
                alive.pop_front();
            }
            tw.step();
        }
        EXPECT_LE(budget.listed(), 2 * alive.size() + 64 + 1);
        EXPECT_EQ(budget.load(tw.world()), 10);
    }
}

// What the budget refuses in the very frame it was made was never shown: it goes at that
// frame's end instead of sinking for the whole fade (a burst of thousands would keep them
// all falling), and never takes a physics step.
TEST(BodyBudget, ThingsRefusedInTheFrameTheyWereMadeGoAtItsEnd) {
    TestWorld tw;
    makeGround(tw);
    BodyBudget::of(tw.world())->setLimit(20);
    std::vector<Ref<Entity>> made;
    for (int i = 0; i < 200; ++i) {
        Entity* e = makeBox(tw, "Spawned", {0, 0.5f, 0});
        BodyBudget::noteSpawned(tw.world(), *e);
        made.push_back(e);
    }
    tw.step();
    int left = 0;
    for (const auto& e : made)
        left += e ? 1 : 0;
    EXPECT_EQ(left, 20);
    EXPECT_TRUE(made.front()) << "the first ones stay";
    EXPECT_FALSE(made.back()) << "what came past the limit went";
    EXPECT_EQ(physicsOf(tw).bodyCount(), 20);
}

// A thing of several bodies counts by all of them, and fades by all of them even after its
// parts left its tree (a ragdoll lets go of its limbs).
TEST(BodyBudget, AThingOfSeveralBodiesCountsAndFadesByEach) {
    TestWorld tw;
    makeGround(tw);
    BodyBudget& budget = *BodyBudget::of(tw.world());
    budget.setLimit(5);
    std::vector<Ref<Entity>> limbs;
    Entity* doll = makeBox(tw, "Doll", {0, 0.5f, 0});
    for (int i = 0; i < 3; ++i) {
        Entity* limb = makeBox(tw, "Limb", {1.2f * static_cast<float>(i + 1), 0.5f, 0});
        limb->setParent(doll);
        limb->getComponent<RigidBody>()->setKinematic(true);
        limbs.push_back(limb);
    }
    BodyBudget::noteSpawned(tw.world(), *doll);
    tw.step();
    for (const auto& limb : limbs)
        limb->setParent(nullptr);
    EXPECT_EQ(budget.load(tw.world()), 4);
    BodyBudget::noteSpawned(tw.world(), *makeBox(tw, "Crate", {0, 0.5f, 4}));
    EXPECT_EQ(budget.fading(), 0) << "5 bodies: at the limit, not past it";
    BodyBudget::noteSpawned(tw.world(), *makeBox(tw, "Crate", {2, 0.5f, 4}));
    EXPECT_EQ(budget.fading(), 1);
    EXPECT_EQ(budget.load(tw.world()), 2);
    tw.seconds(BodyBudget::kFadeSeconds + 0.2f);
    for (const auto& limb : limbs)
        EXPECT_FALSE(limb);
    EXPECT_EQ(physicsOf(tw).bodyCount(), 2);
}

// A figure that fades costs the simulation nothing more: its limbs leave it at once (ten
// figures fading together cost more than the hundred lying still), and it sinks as it lay,
// all in one piece, straight down.
TEST(BodyBudget, AFadingFigureLeavesTheSimulationAndSinksWhereItLay) {
    TestWorld tw;
    makeGround(tw);
    BodyBudget& budget = *BodyBudget::of(tw.world());
    Entity* doll = makeChainRagdoll(tw.world(), {0, 0.1f, 0});
    BodyBudget::noteSpawned(tw.world(), *doll);
    tw.seconds(4.0f);
    std::vector<Ref<Entity>> limbs;
    std::vector<Vector3> lay;
    for (Entity* limb : doll->children()) {
        limbs.push_back(limb);
        lay.push_back(limb->transform().position());
    }
    budget.setLimit(budget.load(tw.world()));
    BodyBudget::noteSpawned(tw.world(), *makeBox(tw, "Crate", {6, 0.5f, 0}));
    ASSERT_EQ(budget.fading(), 1);
    tw.step();
    EXPECT_EQ(physicsOf(tw).bodyCount(), 1) << "only the new crate is simulated";
    EXPECT_EQ(budget.load(tw.world()), 1);

    tw.seconds(0.5f);
    float drop = lay[0].y - limbs[0]->transform().position().y;
    EXPECT_GT(drop, 0.5f) << "it sinks out of sight";
    for (size_t i = 0; i < limbs.size(); ++i) {
        Vector3 moved = limbs[i]->transform().position() - lay[i];
        EXPECT_NEAR(moved.x, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(moved.z, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(-moved.y, drop, 1e-4f) << i;
    }
    tw.seconds(BodyBudget::kFadeSeconds);
    EXPECT_FALSE(limbs[0]);
    EXPECT_EQ(budget.fading(), 0);
}

}  // namespace
}  // namespace sb::test

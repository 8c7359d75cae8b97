#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace sb::test {
namespace {

// A script or an eager thumb can drop hundreds of crates into one spot in a single frame.
TEST(PhysicsPileGuard, BodiesSpawnedIntoOneSpotStackUpwardsAndSettle) {
    TestWorld tw;
    makeGround(tw);
    std::vector<Entity*> crates;
    for (int i = 0; i < 200; ++i)
        crates.push_back(makeBox(tw, "Crate", {0, 0.5f, 0}));
    physicsOf(tw).flush();
    int atTheSpot = 0;
    for (Entity* e : crates)
        if (e->transform().position().y < 1.0f) ++atTheSpot;
    EXPECT_LE(atTheSpot, 40) << "only the first few share the spot";
    EXPECT_GT(crates.back()->transform().position().y, 5.0f);

    tw.seconds(3.0f);
    for (Entity* e : crates)
        ASSERT_TRUE(e->transform().position().isFinite());
    EXPECT_EQ(physicsOf(tw).bodyCount(), 200) << "nothing is thrown away";
}

// Bodies whose colliders are all switched off (as the body budget does to what fades out)
// touch nothing: however many wait at a spot, a new crate there starts where it was made.
TEST(PhysicsPileGuard, BodiesWithoutCollidersMakeNoPile) {
    TestWorld tw;
    makeGround(tw);
    for (int i = 0; i < 100; ++i)
        makeBox(tw, "Fading", {0, 0.5f, 0})->getComponent<BoxCollider>()->setEnabled(false);
    physicsOf(tw).flush();
    Entity* crate = makeBox(tw, "Crate", {0, 0.5f, 0});
    physicsOf(tw).flush();
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 1e-4f);
    EXPECT_FALSE(tw.log().contains("spawned into a pile")) << tw.log().dump();
}

}  // namespace
}  // namespace sb::test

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

}  // namespace
}  // namespace sb::test

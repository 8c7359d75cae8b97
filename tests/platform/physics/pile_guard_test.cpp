#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace sb::test {
namespace {

// A script or an eager thumb can drop hundreds of crates into one spot in a single frame:
// they land as a heap around the spot, none inside another, and come to rest there.
TEST(PhysicsPileGuard, BodiesMadeAtOneSpotAtOnceLandAsAHeapAndRest) {
    TestWorld tw;
    makeGround(tw);
    std::vector<Entity*> crates;
    for (int i = 0; i < 300; ++i) {
        crates.push_back(makeBox(tw, "Crate", {0, 0.5f, 0}));
        // A tap's pick brings what the taps before it made into the world.
        physicsOf(tw).flush();
    }
    float top = 0.0f, reach = 0.0f;
    for (size_t i = 0; i < crates.size(); ++i) {
        Vector3 p = crates[i]->transform().position();
        top = std::max(top, p.y);
        reach = std::max(reach, std::hypot(p.x, p.z));
        for (size_t k = 0; k < i; ++k)
            ASSERT_GT((crates[k]->transform().position() - p).magnitude(), 0.99f)
                << "crates " << k << " and " << i << " start inside each other";
    }
    EXPECT_LT(top, 1.5f * reach) << "a heap, not a tower";
    EXPECT_TRUE(tw.log().contains("on a heap")) << tw.log().dump();

    tw.seconds(4.0f);
    float strayed = 0.0f;
    for (Entity* e : crates) {
        ASSERT_TRUE(e->transform().position().isFinite());
        strayed =
            std::max(strayed, std::hypot(e->transform().position().x, e->transform().position().z));
    }
    EXPECT_LT(strayed, reach + 2.0f) << "nothing is flung out of the heap";
    EXPECT_EQ(physicsOf(tw).bodyCount(), 300) << "nothing is thrown away";
    EXPECT_LT(physicsOf(tw).awakeBodyCount(), 30) << "the heap rests";
}

// Only separate things made at the same moment in nearly the same place are spread: the
// parts of one thing and the pieces of a structure laid side by side (turned, so that their
// boxes overlap) keep the places their template gives them, and a crate dropped onto what
// was made a step before starts where it was made, as a single tap's does.
TEST(PhysicsPileGuard, PartsPiecesAndLaterSpawnsStartWhereTheyWereMade) {
    struct Case {
        const char* name;
        bool oneThing;     // the second body is a part of the first's thing
        bool stepBetween;  // a physics step passes between the two
        Vector3 size;      // of both
        Vector3 offset;    // of the second from the first, in the first's frame
    };
    const Case cases[] = {
        {"two parts of one thing", true, false, Vector3::one(), {0.1f, 0, 0}},
        {"a crate onto one made a step before", false, true, Vector3::one(), {0.1f, 0, 0}},
        {"two turned planks side by side", false, false, {1.47f, 0.4f, 0.49f}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        makeGround(tw);
        Quaternion turn = Quaternion::euler(0, 30, 0);
        Entity* first = makeBox(tw, "First", {0, 0.5f, 0}, c.size);
        first->transform().setRotation(turn);
        physicsOf(tw).flush();
        if (c.stepBetween) tw.seconds(0.05f);
        Vector3 at = first->transform().position() + turn * c.offset;
        Entity* second = makeBox(tw, "Second", at, c.size);
        second->transform().setRotation(turn);
        if (c.oneThing) second->setParent(first);
        physicsOf(tw).flush();
        EXPECT_NEAR((second->transform().position() - at).magnitude(), 0.0f, 1e-4f);
        EXPECT_FALSE(tw.log().contains("on a heap")) << tw.log().dump();
    }
}

// What is not spread onto a heap (here the parts of one thing, all made into one spot) still
// starts on top of a pile it would be buried in, and the pile stays whole.
TEST(PhysicsPileGuard, BodiesOfOneThingSpawnedIntoOneSpotStackUpwardsAndSettle) {
    TestWorld tw;
    makeGround(tw);
    std::vector<Entity*> crates{makeBox(tw, "Crate", {0, 0.5f, 0})};
    for (int i = 1; i < 200; ++i) {
        crates.push_back(makeBox(tw, "Crate", {0, 0.5f, 0}));
        crates.back()->setParent(crates.front());
    }
    physicsOf(tw).flush();
    int atTheSpot = 0;
    for (Entity* e : crates)
        if (e->transform().position().y < 1.0f) ++atTheSpot;
    EXPECT_LE(atTheSpot, 40) << "only the first few share the spot";
    EXPECT_GT(crates.back()->transform().position().y, 5.0f);
    EXPECT_TRUE(tw.log().contains("spawned into a pile")) << tw.log().dump();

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

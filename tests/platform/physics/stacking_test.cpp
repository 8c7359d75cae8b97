#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"
#include "platform/scene/template.h"
#include "support/chain_ragdoll.h"

namespace sb::test {
namespace {

// Builds a structure and returns its topmost body.
using Build = std::function<Entity*(TestWorld&)>;

Entity* column(TestWorld& tw) {
    Entity* top = nullptr;
    for (int i = 0; i < 10; ++i)
        top = makeBox(tw, "Crate", {0, 0.25f + i * 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    return top;
}

Entity* pyramid(TestWorld& tw) {
    Entity* top = nullptr;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 5 - row; ++i)
            top = makeBox(tw, "Crate", {(i - (4 - row) * 0.5f) * 1.0f, 0.5f + row * 1.0f, 0});
    return top;
}

Entity* tower(TestWorld& tw) {
    auto tpl = tw->assets().load<Template>("templates/structures/tower.json");
    if (!tpl) return nullptr;
    Entity* t = tw->instantiate(*tpl, {0, 0, 0}, Quaternion::identity());
    Entity* top = nullptr;
    for (Entity* c : t->children())
        if (c->getComponent<RigidBody>() &&
            (!top || c->transform().position().y > top->transform().position().y))
            top = c;
    return top;
}

// What a player builds or spawns and leaves alone must stand and sleep, not creep and fall.
TEST(PhysicsStacking, StructuresStandUntouchedForTenMinutesAndSleep) {
    struct Case {
        const char* name;
        Build build;
    };
    const Case cases[] = {{"10-box column", column}, {"15-box pyramid", pyramid}, {"Tower", tower}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw{TestWorld::gameAssets()};
        makeGround(tw);
        Entity* top = k.build(tw);
        ASSERT_TRUE(top);
        tw.seconds(2.0f);
        EXPECT_EQ(physicsOf(tw).awakeBodyCount(), 0) << "asleep within 2 s";
        Vector3 start = top->transform().position();
        tw.seconds(600.0f);
        EXPECT_LT(Vector3::distance(top->transform().position(), start), 0.005f);
    }
}

// Limbs on joints tremble long after the doll came to rest; the heap under them must still
// fall asleep.
TEST(PhysicsStacking, RagdollsOnAHeapLetItSleep) {
    TestWorld tw;
    makeGround(tw);
    for (int i = 0; i < 600; ++i) {
        Vector3 p{(i % 12) * 0.9f, 0.5f + (i / 144) * 0.9f, (i / 12 % 12) * 0.9f};
        if (i % 3)
            makeBox(tw, "Crate", p, {0.8f, 0.8f, 0.8f});
        else
            makeSphere(tw, "Ball", p, 0.4f);
    }
    for (int i = 0; i < 10; ++i)
        makeChainRagdoll(tw.world(), {1.0f + i * 1.0f, 6.0f, 5.0f});
    tw.seconds(15.0f);
    EXPECT_EQ(physicsOf(tw).awakeBodyCount(), 0);
}

}  // namespace
}  // namespace sb::test

#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "playground_fixture.h"

namespace sb::test {
namespace {

// The dressed Playground with every prop of the catalogue (carts, planks, tyres and all)
// dropped in a small heap and three ragdolls on it: left alone, all of it goes to sleep.
TEST(PlaygroundRest, APropHeapWithCartsAndRagdollsFallsAsleep) {
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    BodyBudget::of(tw.world())->setLimit(10000);
    for (int i = 0; i < 48; ++i) {
        tool->pointOfRaycast = {-3.0f + (i % 4) * 2.2f, 1.0f + (i / 16) * 1.5f,
                                -3.0f + (i / 4 % 4) * 2.2f};
        tool->Apply_ObjectID(i % 8);
        tool->Do_Action_0();
    }
    for (int i = 0; i < 3; ++i) {
        tool->pointOfRaycast = {-2.0f + i * 2.0f, 6.0f, 0.0f};
        tool->Apply_ObjectID(i);
        tool->Do_Action_2();
    }
    tw.seconds(15.0f);
    PhysicsWorld& physics = *PhysicsWorld::of(tw.world());
    EXPECT_GT(physics.dynamicBodyCount(), 48);
    EXPECT_EQ(physics.awakeBodyCount(), 0);
}

}  // namespace
}  // namespace sb::test

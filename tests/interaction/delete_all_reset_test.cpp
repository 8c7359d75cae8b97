#include <gtest/gtest.h>

#include <map>
#include <string>

#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_undoHistory.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "playground_fixture.h"

namespace sb::test {
namespace {

std::map<std::string, int> entitiesByName(TestWorld& tw) {
    std::map<std::string, int> named;
    tw->scene().forEachEntity([&named](Entity& e) { ++named[e.name()]; });
    return named;
}

// Names of which the scene holds more than the map did as loaded, with how many more.
std::string leftBehind(const std::map<std::string, int>& now,
                       const std::map<std::string, int>& map) {
    std::string out;
    for (const auto& [name, n] : now) {
        auto had = map.find(name);
        int extra = n - (had == map.end() ? 0 : had->second);
        if (extra > 0) out += name + " x" + std::to_string(extra) + "; ";
    }
    return out;
}

constexpr float kBusySeconds = 7.0f, kSettleSeconds = 30.0f;

// A busy while on the real Playground (every special, props, a figure, a bomb that goes off,
// a copy and a resize), then Delete-all: once the blast's smoke and scorch have run out, the
// map holds what the same map left alone for as long holds (its banner comes in meanwhile),
// and its physics no more bodies than at the start.
TEST(DeleteAllReset, ABusyPlaygroundGoesBackToTheMapsOwn) {
    std::map<std::string, int> asLoaded;
    {
        Playground quiet;
        ASSERT_TRUE(quiet.load());
        quiet.tw.step(2);
        quiet.tw.seconds(kBusySeconds + kSettleSeconds);
        asLoaded = entitiesByName(quiet.tw);
    }
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2& tool = *map.tool;
    tw.step(2);
    PhysicsWorld& physics = *PhysicsWorld::of(tw.world());
    const int mapBodies = physics.bodyCount();

    auto at = [&tool](int i) {
        tool.pointOfRaycast = {-12.0f + (i % 6) * 4.5f, 0.5f, -8.0f + (i / 6) * 4.5f};
    };
    int spot = 0;
    tool.Apply_ActionID(3);
    for (size_t i = 0; i < tool.itToSpawn_special.size(); ++i) {
        at(spot++);
        tool.Apply_ObjectID(static_cast<int>(i));
        tool.Do_Action_3();
    }
    for (int i = 0; i < 6; ++i) {
        at(spot++);
        tool.Apply_ObjectID(i);
        tool.Do_Action_0();
    }
    at(spot++);
    tool.Apply_ObjectID(0);
    tool.Do_Action_2();
    at(spot++);
    tool.Apply_ActionID2(0);
    tool.Apply_ObjectID(0);  // the timed bomb: it goes off on its own
    tool.Do_Action_1();
    tw.seconds(1.0f);
    // A copy and a resize of the first special, as a player's tools make them.
    Entity* special = tw->scene().find("BlackHole");
    ASSERT_NE(special, nullptr);
    tool.pushObj = special->getComponentInChildren<RigidBody>();
    tool.Apply_ActionID2(3);
    tool.ChooseAction4();
    tool.Apply_ActionID2(4);
    tool.ChooseAction4();
    // A pool whose water a black hole swallowed: the rest of it has no body left.
    Entity* pool = tw->scene().find("ToxicPool");
    ASSERT_NE(pool, nullptr);
    tw->destroy(&pool->getComponentInChildren<RigidBody>()->entity());
    tw.seconds(kBusySeconds - 1.0f);

    tool.DeleteAll();
    tw.seconds(kSettleSeconds);
    EXPECT_EQ(leftBehind(entitiesByName(tw), asLoaded), "");
    EXPECT_LE(physics.bodyCount(), mapBodies);

    // The reset is still one step to take back, whole things and all.
    const auto& histories = tw->componentsOfType(typeInfoOf<tool_undoHistory>());
    ASSERT_EQ(histories.size(), 1u);
    static_cast<tool_undoHistory*>(histories[0])->Undo();
    tw.step(2);
    auto back = entitiesByName(tw), loaded = asLoaded;
    EXPECT_EQ(back["BlackHole"] - loaded["BlackHole"], 2);
    EXPECT_EQ(back["Bed"] - loaded["Bed"], 3);
}

}  // namespace
}  // namespace sb::test

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/body_budget.h"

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

}  // namespace
}  // namespace sb::test

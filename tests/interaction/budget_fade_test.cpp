#include <algorithm>
#include <string>
#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/rigid_body.h"
#include "playground_fixture.h"

namespace sb::test {
namespace {

struct FadeCase {
    std::string what;
    int action;    // 0 a prop, 2 a figure
    int objectID;  // the catalogue entry
    int heap;      // more crates dropped on it afterwards
};

std::ostream& operator<<(std::ostream& os, const FadeCase& c) {
    return os << c.what;
}

class BudgetFadeTest : public ::testing::TestWithParam<FadeCase> {};

// Past the body budget the oldest thing the player made sinks out of sight before it goes,
// also when it lay asleep on the ground or stood animated: a thing that only vanishes after
// a second of standing there looks like a fault.
TEST_P(BudgetFadeTest, TheOldestThingSinksVisiblyBeforeItGoes) {
    const FadeCase& c = GetParam();
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    BodyBudget& budget = *BodyBudget::of(tw.world());

    auto bodies = [&] {
        std::vector<Entity*> out;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.getComponent<RigidBody>() && !e.isDestroyed()) out.push_back(&e);
        });
        return out;
    };
    std::vector<Entity*> before = bodies();
    tool->pointOfRaycast = {0.0f, 0.0f, 0.0f};
    tool->Apply_ObjectID(c.objectID);
    if (c.action == 0)
        tool->Do_Action_0();
    else
        tool->Do_Action_2();
    std::vector<Ref<Entity>> parts;
    for (Entity* e : bodies())
        if (std::find(before.begin(), before.end(), e) == before.end()) parts.push_back(e);
    tool->Apply_ObjectID(0);
    for (int i = 0; i < c.heap; ++i)
        tool->Do_Action_0();
    // Settled: asleep, or standing in its pose.
    tw.seconds(6.0f);
    std::vector<float> startHeights;
    for (const Ref<Entity>& e : parts)
        startHeights.push_back(e->transform().position().y);
    ASSERT_FALSE(parts.empty());

    // One more thing made far off takes the budget over its limit.
    budget.setLimit(budget.load(tw.world()));
    tool->pointOfRaycast = {8.0f, 0.0f, 8.0f};
    tool->Apply_ObjectID(0);
    tool->Do_Action_0();
    ASSERT_GE(budget.fading(), 1);

    std::vector<float> lowest = startHeights;
    for (int f = 0; f < 120; ++f) {
        tw.step();
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i]) lowest[i] = std::min(lowest[i], parts[i]->transform().position().y);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_FALSE(parts[i]) << "gone at the end";
        EXPECT_LT(lowest[i], startHeights[i] - 0.8f) << "part " << i << " sank before it went";
    }
}

INSTANTIATE_TEST_SUITE_P(Playground, BudgetFadeTest,
                         ::testing::Values(FadeCase{"a crate asleep", 0, 0, 0},
                                           FadeCase{"a barrel asleep", 0, 2, 0},
                                           FadeCase{"a crate under a heap", 0, 0, 12},
                                           FadeCase{"a standing figure", 2, 0, 0},
                                           FadeCase{"a figure under a heap", 2, 1, 12}));

}  // namespace
}  // namespace sb::test

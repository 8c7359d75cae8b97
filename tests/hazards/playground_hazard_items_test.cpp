/*
 * Loads a shipped scene and drives its itemSpawner_v2 component as a player would: choose an
 * action, make a vase, then press on the screen where it stands. The vase must survive being set
 * down, be picked by the press and reach damage stage 2 without flying far.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "hazards/obj_damageble.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// The Playground as it ships, its special objects made and pushed by the interaction tool the
// way its menu drives it.
class PlaygroundSpecialsTest : public ::testing::Test {
protected:
    TestWorld tw{WorldOptions{}};
    itemSpawner_v2* tool = nullptr;

    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(tw.loadShippedScene(2, &errors)) << errors;
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    }

    // Entry `index` of catalogue action `action` made at `at`: the new root of that name.
    Entity* make(int action, int index, Vector3 at, const std::string& name) {
        // Action, object and point must be set before ActionChoose, which acts on them. The point
        // is written directly, so no press is needed here.
        tool->Apply_ActionID(action);
        tool->Apply_ObjectID(index);
        tool->pointOfRaycast = at;
        size_t before = tw->scene().roots().size();
        tool->ActionChoose();
        const auto& roots = tw->scene().roots();
        // Searches just the roots added by the call: with 40 before, it starts at index 40, so an
        // older entity of the same name is not returned. Null means that none appeared.
        for (size_t i = before; i < roots.size(); ++i)
            if (roots[i]->name() == name) return roots[i];
        return nullptr;
    }
    void pushAt(Vector3 point) {
        tool->Apply_ActionID(4);
        tool->Apply_ActionID2(0);
        // The press takes screen coordinates, so the world point is projected through the main
        // camera first.
        Vector3 s = Camera::main(tw.world())->worldToScreenPoint(point);
        tool->HandlePress({s.x, s.y});
    }
};

TEST_F(PlaygroundSpecialsTest, APushedVaseBreaksWhenItLands) {
    Entity* vase = make(3, 6, {2, 0, 8}, "Vase");
    ASSERT_NE(vase, nullptr);
    tw.seconds(1.0f);
    auto* breakable = vase->getComponent<obj_damageble>();
    // Stage 0 after settling shows that any later damage comes from the push, not from being
    // placed.
    ASSERT_EQ(breakable->currentStudy(), 0) << "set down whole";
    Vector3 start = vase->transform().position();
    pushAt(start);
    ASSERT_EQ(tool->pushObj.get(), vase->getComponent<RigidBody>()) << "the tap met the vase";
    float farthest = 0.0f;
    // Stops at stage 2 or after 240 steps, so `farthest` covers the flight up to the break and not
    // where the remains go afterwards.
    for (int i = 0; i < 4 * 60 && breakable->currentStudy() < 2; ++i) {
        tw.step();
        farthest = std::max(farthest, Vector3::distance(vase->transform().position(), start));
    }
    EXPECT_EQ(breakable->currentStudy(), 2) << "broken on landing";
    EXPECT_LT(farthest, 10.0f) << "a push sends it a few metres, not across the map";
}

}  // namespace
}  // namespace sb::test

#include <gtest/gtest.h>

#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// Each map as it ships: a tap on the sky must meet nothing, not the borders' trigger boxes
// that stand around the map up to well above the camera.
class SkyTapTest : public ::testing::TestWithParam<int> {
protected:
    TestWorld tw{WorldOptions{}};

    void SetUp() override {
        const SceneEntry* entry = tw->sceneList().byIndex(GetParam());
        ASSERT_NE(entry, nullptr);
        std::string errors;
        ASSERT_TRUE(tw->loadSceneNow(entry->file, &errors, entry->index)) << errors;
        tw.step();
    }

    // The middle of the screen's top edge, checked to look upwards.
    Vector2 skyPoint() {
        Vector2 s{static_cast<float>(tw->screenWidth()) / 2.0f,
                  static_cast<float>(tw->screenHeight()) - 1.0f};
        EXPECT_GT(Camera::main(tw.world())->screenPointToRay(s).direction.y, 0.05f)
            << "the top of the screen looks at the sky";
        return s;
    }
    Vector2 screenOf(Vector3 p) {
        Vector3 s = Camera::main(tw.world())->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    // A root body added since there were `before` roots and standing at `at`.
    Entity* newBodyAt(size_t before, Vector3 at) {
        const auto& roots = tw->scene().roots();
        for (size_t i = before; i < roots.size(); ++i)
            if (roots[i]->getComponent<RigidBody>() &&
                Vector3::distance(roots[i]->transform().position(), at) < 1e-3f)
                return roots[i];
        return nullptr;
    }
    void press(Vector2 at) {
        if (Entity* e = tw->scene().find("itemSpawner_v2"))
            e->getComponent<itemSpawner_v2>()->HandlePress(at);
        else
            tw->scene().find("itemSpawner")->getComponent<itemSpawner>()->HandlePress(at);
    }
};

TEST_P(SkyTapTest, ACatalogueTapOnTheSkyCreatesAtTheWorldPointAheadOfTheOriginAndItStays) {
    size_t before = tw->scene().roots().size();
    press(skyPoint());
    Ref<Entity> made = newBodyAt(before, {0, 0, 1});
    ASSERT_TRUE(made) << "the first catalogue entry at (0, 0, 1)";
    tw.seconds(1.0f);
    EXPECT_TRUE(made && !made->isDestroyed()) << "no border took it";
    EXPECT_FALSE(tw.log().contains("Detected intruder!"));
}

INSTANTIATE_TEST_SUITE_P(EveryMap, SkyTapTest, ::testing::Values(2, 3, 4));

// The maps with the newer tool: a push on the sky pushes the body pushed last once more.
using SkyPushTest = SkyTapTest;

TEST_P(SkyPushTest, APushOnTheSkyKeepsTheBodyLastHit) {
    auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    tool->Apply_ObjectID(0);
    tool->pointOfRaycast = {2, 0, 6};
    size_t before = tw->scene().roots().size();
    tool->Do_Action_0();
    Entity* crate = newBodyAt(before, {2, 0, 6});
    ASSERT_NE(crate, nullptr);
    tw.seconds(1.0f);
    tool->Apply_ActionID(4);
    tool->Apply_ActionID2(0);
    press(screenOf(crate->transform().position() + Vector3(0, 0.2f, 0)));
    ASSERT_EQ(tool->pushObj.get(), crate->getComponent<RigidBody>()) << "the crate was hit";
    tw.seconds(0.5f);
    press(skyPoint());
    EXPECT_EQ(tool->pushObj.get(), crate->getComponent<RigidBody>());
    EXPECT_GT(crate->getComponent<RigidBody>()->velocity().magnitude(), 0.5f) << "pushed again";
}

INSTANTIATE_TEST_SUITE_P(NewerToolMaps, SkyPushTest, ::testing::Values(2, 3));

}  // namespace
}  // namespace sb::test

#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "ragdoll/dude02_controller.h"
#include "state/global_otherVals.h"
#include "state/staticSettingsHolder.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// The Playground itself, with the interaction tool driven the way its menu drives it.
class PlaygroundRagdollTest : public ::testing::Test {
protected:
    TestWorld tw{WorldOptions{}};
    itemSpawner_v2* tool = nullptr;

    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(tw.loadShippedScene(2, &errors)) << errors;
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    }
    ~PlaygroundRagdollTest() override {
        global_otherVals::Set_dudeMatVal(0);
        while (staticSettingsHolder::Get_PushValue() != 2)
            staticSettingsHolder::IncreasePush();
    }

    Entity* spawnAt(int entry, Vector3 at) {
        tool->Apply_ActionID(2);
        tool->Apply_ObjectID(entry);
        tool->pointOfRaycast = at;
        size_t before = tw->scene().roots().size();
        tool->Do_Action_2();
        return newFigure(before);
    }
    // The figure among the roots added since there were `before` (a spawn puff comes too).
    Entity* newFigure(size_t before) {
        const auto& roots = tw->scene().roots();
        for (size_t i = before; i < roots.size(); ++i)
            if (roots[i]->compareTag("dude")) return roots[i];
        return nullptr;
    }
    // A press through the main camera at a world point, handled as the tool handles a tap.
    void pushAt(Vector3 point) {
        tool->Apply_ActionID(4);
        tool->Apply_ActionID2(0);
        Vector3 s = Camera::main(tw.world())->worldToScreenPoint(point);
        tool->HandlePress({s.x, s.y});
    }
};

TEST_F(PlaygroundRagdollTest,
       CatalogueFiguresTakeTheChosenLookFallWhenPushedCopyOnTheirOwnAndClear) {
    const char* names[] = {"Dude", "Kid", "Bruiser"};
    std::vector<Entity*> figures;
    for (int i = 0; i < 3; ++i) {
        tool->Apply_RagdollMatID(i + 1);
        figures.push_back(spawnAt(i, {-4.0f + 4.0f * i, 0, 4}));
        ASSERT_NE(figures.back(), nullptr);
        EXPECT_EQ(figures.back()->name(), names[i]);
        tw.step();
    }
    EXPECT_EQ(figures[0]->getComponent<SkinnedMeshRenderer>()->material.path(),
              "materials/dude_blue.json");
    EXPECT_EQ(figures[2]->getComponent<SkinnedMeshRenderer>()->material.path(),
              "materials/dude_green.json");
    tw.seconds(1.0f);
    for (Entity* f : figures)
        EXPECT_NE(f->getComponent<dude02_controller>(), nullptr) << f->name() << " stands";

    // Tapped on the chest with the push tool at the lowest push power the heavy one still falls.
    while (staticSettingsHolder::Get_PushValue() != 1)
        staticSettingsHolder::IncreasePush();
    pushAt(figures[2]->transform().position() + Vector3(0, 1.3f, 0));
    tw.seconds(0.2f);
    EXPECT_EQ(figures[2]->getComponent<dude02_controller>(), nullptr) << "the push drops it";
    EXPECT_NE(figures[0]->getComponent<dude02_controller>(), nullptr) << "the others stand";

    // A copy of a standing figure stands on its own and falls on its own.
    tool->Apply_ActionID(4);
    tool->Apply_ActionID2(3);
    Vector3 s = Camera::main(tw.world())
                    ->worldToScreenPoint(figures[0]->transform().position() + Vector3(0, 1.3f, 0));
    size_t before = tw->scene().roots().size();
    tool->HandlePress({s.x, s.y});
    Entity* copy = newFigure(before);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Dude");
    tw.seconds(1.0f);
    auto* copied = copy->getComponent<dude02_controller>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->rb_for_Velocity_inherit->entity().isDescendantOf(*copy))
        << "the copy hands its velocity to its own chest";
    copied->SwitchOff_Animator();
    tw.step();
    EXPECT_NE(figures[0]->getComponent<dude02_controller>(), nullptr) << "the original stands";

    tool->Apply_ActionID2(1);
    tool->ActionChoose();
    tw.step();
    int left = 0;
    tw->scene().forEachEntity([&](Entity& e) { left += e.compareTag("dude"); });
    EXPECT_EQ(left, 0) << "clearing the map takes every figure, standing or fallen";
}

}  // namespace
}  // namespace sb::test

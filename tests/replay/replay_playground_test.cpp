#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "interaction/playground_fixture.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/time.h"
#include "replay/instant_replay.h"
#include "replay/replay_control.h"
#include "session/dump.h"

namespace sb::test {
namespace {

int activeWithTag(World& world, const char* tag) {
    int n = 0;
    for (Entity* e : world.scene().findAllWithTag(tag))
        n += e->activeInHierarchy() ? 1 : 0;
    return n;
}

// The real map through its own controls: the catalogue's props (carts and all) and ragdolls
// thrown about by a blast, watched through the replay panel in slow motion with both cameras,
// under the player's pause; closing it gives back the world of the moment it was opened, and
// the HUD as it was.
TEST(PlaygroundReplay, ThePanelShowsTheBlastAndClosingGivesBackTheWorld) {
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    BodyBudget::of(tw.world())->setLimit(10000);
    for (int i = 0; i < 40; ++i) {
        tool->pointOfRaycast = {-3.0f + (i % 4) * 2.2f, 1.0f + (i / 16) * 1.5f,
                                -3.0f + (i / 4 % 4) * 2.2f};
        tool->Apply_ObjectID(i % 8);
        tool->Do_Action_0();
    }
    tool->pointOfRaycast = {0, 6, 0};
    tool->Apply_ObjectID(0);
    tool->Do_Action_2();
    tw.seconds(3.0f);
    for (Component* c : tw->componentsOfType(typeInfoOf<RigidBody>()))
        static_cast<RigidBody*>(c)->addExplosionForce(400, {0, 0, 0}, 12, 1, ForceMode::Impulse);
    tw.seconds(1.0f);
    Time::setPlayerPaused(true);
    tw.step(2);

    auto* controls = tw->scene().find("PlayerControls")->getComponent<replay_control>();
    ASSERT_NE(controls, nullptr);
    int hud = activeWithTag(tw.world(), "hud");
    ASSERT_GT(hud, 0);
    nlohmann::json before = dumpWorld(tw.world());

    controls->Open();
    InstantReplay& r = *tw->module<InstantReplay>();
    ASSERT_TRUE(r.active());
    EXPECT_TRUE(tw->scene().find("ReplayPanel")->activeInHierarchy());
    EXPECT_EQ(activeWithTag(tw.world(), "hud"), 0) << "the map's HUD is put away";
    controls->CycleSpeed();
    controls->CycleSpeed();
    EXPECT_EQ(r.speed(), 0.25f);
    tw.seconds(1.0f);
    controls->ToggleCamera();
    EXPECT_EQ(r.cameraMode(), InstantReplay::CameraMode::Orbit);
    tw.seconds(0.5f);
    controls->TogglePlay();
    r.seekProgress(tw.world(), 0.9f);
    tw.step(3);
    controls->Close();

    EXPECT_FALSE(r.active());
    EXPECT_FALSE(tw->scene().find("ReplayPanel", true)->activeInHierarchy());
    EXPECT_EQ(activeWithTag(tw.world(), "hud"), hud);
    EXPECT_TRUE(Time::playerPaused());
    EXPECT_EQ(dumpWorld(tw.world()), before);
    Time::resetPlayerControl();
}

}  // namespace
}  // namespace sb::test

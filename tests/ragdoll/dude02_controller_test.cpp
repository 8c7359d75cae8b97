/*
 * Drives spawned figures through standing, the switch to limp limbs, and rest. While a figure
 * stands, one carrying body moves it and its speed is held against a border. Once the speed passes
 * the border, or a test calls SwitchOff_Animator(), the carrier's velocity goes to a chosen limb,
 * the limbs turn dynamic, the animator is disabled and the controller is removed. The tests
 * therefore read a missing controller as the sign of a dropped figure, and use a controller
 * pointer only before the step that follows the switch.
 */
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "ragdoll_fixture.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

// The carrying body of a figure high in the air without gravity: a velocity set on it stays
// exactly as set through the physics steps, so the speed border can be hit on the dot.
class FloatingFigureTest : public RagdollTest {
protected:
    Entity* figure = nullptr;
    RigidBody* carrier = nullptr;

    // A failed ASSERT here keeps the test body from running, so the tests can use figure without
    // checking it again.
    void SetUp() override {
        figure = spawn("dude.json", {0, 20, 0});
        ASSERT_NE(figure, nullptr);
        carrier = figure->getComponent<RigidBody>();
        carrier->setUseGravity(false);
        tw.step();
    }
};

struct BorderCase {
    float speed;
    float border;
    bool switches;
};

class SpeedBorderTest : public FloatingFigureTest,
                        public ::testing::WithParamInterface<BorderCase> {};

// The comparison is strict: a speed of exactly 9 against a border of 9 leaves the figure standing,
// while the next float above 9 drops it. The border is set on the live controller before the
// velocity, so the following steps judge the new speed by the new border.
TEST_P(SpeedBorderTest, OnlyASpeedAboveTheBorderDropsTheFigure) {
    const BorderCase& c = GetParam();
    controllerOf(figure)->rb_animator_velocity_border = c.border;
    carrier->setVelocity({c.speed, 0, 0});
    tw.step(3);
    EXPECT_EQ(controllerOf(figure) == nullptr, c.switches)
        << "speed " << c.speed << " against border " << c.border;
    // The limbs follow the controller: kinematic while it is there, dynamic once it has gone.
    EXPECT_EQ(limb(figure, "Chest")->isKinematic(), !c.switches);
}

INSTANTIATE_TEST_SUITE_P(Ragdoll, SpeedBorderTest,
                         ::testing::Values(BorderCase{9.0f, 9.0f, false},
                                           BorderCase{std::nextafter(9.0f, 10.0f), 9.0f, true},
                                           BorderCase{5.0f, 9.0f, false},
                                           BorderCase{5.0f, 4.0f, true}));

TEST_F(FloatingFigureTest, TheSwitchHandsTheCarriersVelocityToTheChosenLimb) {
    dude02_controller* c = controllerOf(figure);
    RigidBody* chest = limb(figure, "Chest");
    ASSERT_EQ(c->rb_for_Velocity_inherit.get(), chest);
    carrier->setVelocity({0, 0, 12});
    // The handover happens inside this call, so the chest's velocity is checked before any step
    // can let physics change it. The controller goes with the switch, so c is not used after the
    // step below.
    c->SwitchOff_Animator();
    // Read before the carrier turned kinematic, and amplified.
    expectNear(chest->velocity(), Vector3(0, 0, 12) * c->rb_for_Velocity_multiplier);
    tw.step();
    EXPECT_TRUE(carrier->isKinematic());
    for (Entity* part : figure->children())
        if (auto* body = part->getComponent<RigidBody>()) {
            EXPECT_FALSE(body->isKinematic()) << part->name();
            EXPECT_TRUE(part->getComponent<Collider>()->enabled()) << part->name();
        }
    EXPECT_FALSE(figure->getComponent<Collider>()->enabled()) << "the carrier's box is off";
    EXPECT_GT(chest->velocity().z, 6.0f) << "the chest flies on, pulling the other limbs";
    EXPECT_FALSE(figure->getComponent<Animator>()->enabled());
}

TEST_F(RagdollTest, AFigureDroppedFromRestPassesOnNoVelocity) {
    Entity* figure = spawn("kid.json", {0, 0, 0});
    tw.seconds(0.5f);
    controllerOf(figure)->SwitchOff_Animator();
    expectNear(limb(figure, "Chest")->velocity(), Vector3::zero());
    tw.step();
    EXPECT_EQ(controllerOf(figure), nullptr) << "the controller goes with the switch";
}

// The action clip waits r whole seconds (3 to 24), then comes every r + 6 seconds, and
// never while the player is off: the countdown keeps falling and fires on its return.
TEST_F(RagdollTest, TheActionClipWaitsItsDrawnTimeAndCatchesUpWhenThePlayerReturns) {
    Entity* figure = spawn("dude.json", {0, 0, 0});
    tw.step();
    dude02_controller* c = controllerOf(figure);
    auto* player = figure->getComponent<Animator>();
    float r = c->timerValue;
    EXPECT_EQ(r, std::floor(r));
    EXPECT_GE(r, 3.0f);
    EXPECT_LE(r, 24.0f);
    EXPECT_EQ(c->timerValue_plusAnimTime, r + 6.0f);
    auto playing = [&] { return player->currentClip() ? player->currentClip()->name : ""; };

    // Traced for r = 10: 9.5 s leave 0.5 on the countdown, and 2 s with the player off take it to
    // about -1.5. The clip is then due but held back until the player is enabled again.
    tw.seconds(r - 0.5f);
    EXPECT_EQ(playing(), "idle") << "not before " << r << " s";
    player->setEnabled(false);
    tw.seconds(2.0f);
    EXPECT_LT(c->timerValue_forUse, 0.0f) << "the countdown runs on below zero";
    player->setEnabled(true);
    tw.step();
    EXPECT_EQ(playing(), "wave") << "fires at once when the player is back";
    // The countdown starts afresh at r + 6. Adding r + 6 to the overshoot of about -1.5 would give
    // only r + 4.5 and fail this bound.
    EXPECT_GT(c->timerValue_forUse, r + 5.0f) << "and waits r + 6 for the next";
}

TEST_F(RagdollTest, NoActionAfterTheSwitch) {
    Entity* figure = spawn("dude.json", {0, 0, 0});
    tw.step();
    controllerOf(figure)->SwitchOff_Animator();
    // Longer than the longest first wait of 24 s, so a countdown still running would have fired by
    // now.
    tw.seconds(30.0f);
    EXPECT_EQ(controllerOf(figure), nullptr);
    auto* player = figure->getComponent<Animator>();
    EXPECT_FALSE(player->enabled());
    // A disabled animator refuses the trigger, so a direct request cannot start the action either.
    EXPECT_FALSE(player->setTrigger("start_Action"));
}

// The look is read once, at creation: a later choice in the menu dresses only new figures,
// and an index the list does not have keeps the template's own look.
TEST_F(RagdollTest, TheLookIsChosenOnceWhenTheFigureIsCreated) {
    auto lookOf = [](Entity* e) { return e->getComponent<SkinnedMeshRenderer>()->material.path(); };
    // The index is global state shared by all figures; the fixture's destructor puts it back to 0
    // for the next test.
    global_otherVals::Set_dudeMatVal(2);
    Entity* first = spawn("dude.json", {0, 0, 0});
    tw.step();
    global_otherVals::Set_dudeMatVal(3);
    Entity* second = spawn("dude.json", {3, 0, 0});
    tw.step();
    global_otherVals::Set_dudeMatVal(7);
    Entity* third = spawn("dude.json", {6, 0, 0});
    tw.step();
    global_otherVals::Set_dudeMatVal(-1);
    Entity* fourth = spawn("dude.json", {9, 0, 0});
    tw.step();
    // The looks are read after the last change of the index, so red on the first figure also shows
    // that the later choices did not reach it.
    EXPECT_EQ(lookOf(first), "materials/dude_red.json");
    EXPECT_EQ(lookOf(second), "materials/dude_green.json");
    EXPECT_EQ(lookOf(third), "materials/dude_skin.json");
    EXPECT_EQ(lookOf(fourth), "materials/dude_skin.json");
}

// Every figure stands still and asleep, falls when pushed hard, keeps its joints together,
// stays above the ground and comes to rest asleep.
struct FallCase {
    const char* file;
    float push;  // velocity change of the carrier
};

class FallTest : public RagdollTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, StandsThenFallsInOnePieceAndSleeps) {
    const FallCase& c = GetParam();
    Entity* figure = spawn(c.file, {0, 0, 0});
    PhysicsWorld& physics = *PhysicsWorld::of(tw.world());
    tw.seconds(3.0f);
    expectNear(figure->transform().position(), Vector3::zero(), 1e-3f);
    // The count covers the whole world, but the ground has a collider and no RigidBody, so it does
    // not add to it.
    EXPECT_EQ(physics.awakeBodyCount(), 0) << "a standing figure sleeps";
    ASSERT_NE(controllerOf(figure), nullptr);

    // Where each joint's pivot sits on its connected limb, to see the joints hold.
    struct Pivot {
        Joint* joint;
        Vector3 onOther;
    };
    std::vector<Pivot> pivots;
    // The anchor goes from the limb's own space to world space and on into the connected limb's
    // space. Taken while the figure stands, it marks where the two limbs met, and it moves along
    // with the connected limb from then on.
    for (Entity* part : figure->children())
        if (auto* j = part->getComponent<Joint>())
            pivots.push_back({j, j->connectedBody()->transform().inverseTransformPoint(
                                     part->transform().transformPoint(j->anchor()))});
    // Guards the gap checks below: with an empty list worstGap() would return 0 and they would
    // pass without measuring anything.
    ASSERT_EQ(pivots.size(), 10u);
    auto worstGap = [&] {
        float gap = 0.0f;
        for (const Pivot& p : pivots)
            gap = std::max(
                gap,
                Vector3::distance(p.joint->transform().transformPoint(p.joint->anchor()),
                                  p.joint->connectedBody()->transform().transformPoint(p.onOther)));
        return gap;
    };

    // The direction is brought to length 1 first, so push is the full speed gained: 12 gives about
    // 11.5 along z and 3.4 upwards.
    figure->getComponent<RigidBody>()->addForce(Vector3(0, 0.3f, 1).normalized() * c.push,
                                                ForceMode::VelocityChange);
    // lowest starts far above any limb, so the first one measured replaces it.
    float lowest = 1e9f, gapInFlight = 0.0f;
    for (int i = 0; i < 10 * 60; ++i) {
        tw.step();
        // Sampled after each step, so a joint that opens for a single frame and closes again still
        // counts. The limit for this peak is 1 unit, against 0.06 for the gap left at the end.
        gapInFlight = std::max(gapInFlight, worstGap());
        for (Entity* part : figure->children())
            if (part->getComponent<RigidBody>())
                lowest = std::min(lowest, part->transform().position().y);
    }
    EXPECT_EQ(controllerOf(figure), nullptr) << "the push dropped the figure";
    EXPECT_GT(lowest, 0.01f) << "no limb centre sank into the ground";
    EXPECT_LT(gapInFlight, 1.0f) << "no joint tore apart in flight";
    EXPECT_LT(worstGap(), 0.06f) << "the joints closed up again at rest";
    EXPECT_EQ(physics.awakeBodyCount(), 0) << "the fallen figure sleeps";
    EXPECT_LT(limb(figure, "Chest")->transform().position().y, 0.6f) << "it lies on the ground";
}

INSTANTIATE_TEST_SUITE_P(Ragdoll, FallTest,
                         ::testing::Values(FallCase{"dude.json", 12}, FallCase{"dude.json", 45},
                                           FallCase{"kid.json", 12}, FallCase{"kid.json", 45},
                                           FallCase{"bruiser.json", 12},
                                           FallCase{"bruiser.json", 45}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite. The file loses its extension and the push
                             // its decimals, so dude.json with 12 becomes dude12.
                             std::string f = info.param.file;
                             return f.substr(0, f.find('.')) +
                                    std::to_string(static_cast<int>(info.param.push));
                         });

}  // namespace
}  // namespace sb::test

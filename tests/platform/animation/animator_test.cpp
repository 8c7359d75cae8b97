/*
 * Checks how an Animator picks clips, samples their keys and writes the pose to child entities.
 * The shared scene has a looping idle clip, which plays from the start, and a one-shot "wave"
 * started by the start_Action trigger, after which idle takes over again. Some tests call
 * advance() for exact clip times, while others run the world's frames to cover time scale,
 * disabling and deactivation. The last tests load broken clips and clone a figure.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "support/test_world.h"

namespace sb {
namespace {

// A figure with an arm; idle swings it about Z over 1 s, "wave" raises it once over 0.5 s.
constexpr const char* kScene = R"({"name": "s", "entities": [{"name": "Dude", "components": [
  {"type": "Animator", "clips": [
    {"name": "idle", "loop": true, "tracks": [{"path": "Body/Arm", "keys": [
      {"t": 0, "rotation": [0, 0, 0]}, {"t": 0.5, "rotation": [0, 0, 20]}, {"t": 1, "rotation": [0, 0, 0]}]}]},
    {"name": "wave", "trigger": "start_Action", "tracks": [{"path": "Body/Arm", "keys": [
      {"t": 0, "rotation": [0, 0, 90], "position": [0, 1, 0]}, {"t": 0.5, "rotation": [0, 0, 90], "position": [0, 2, 0]}]}]}
  ]}],
  "children": [{"name": "Body", "children": [{"name": "Arm"}]}]}]})";

// The three pointers refer to entities and a component inside w's scene, so they are valid as long
// as the world keeps that scene. The arm is looked up by the same path the clip tracks use.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(w.loadSceneText(kScene, &errors)) << errors;
        dude = w->scene().find("Dude");
        animator = dude->getComponent<Animator>();
        arm = dude->findChild("Body/Arm");
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(arm, nullptr);
    }
    // Folds 0..360 into -180..180, so a tiny negative turn such as 359.98 reads as -0.02 and
    // compares as near 0.
    float armZ() {
        float z = arm->transform().localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    test::TestWorld w;
    Entity* dude = nullptr;
    Animator* animator = nullptr;
    Entity* arm = nullptr;
};

TEST_F(AnimatorTest, IdleLoops) {
    ASSERT_NE(animator->currentClip(), nullptr);
    EXPECT_EQ(animator->currentClip()->name, "idle");
    // Halfway between the keys at 0 s (0 degrees) and 0.5 s (20 degrees), which gives 10.
    animator->advance(0.25f);
    EXPECT_NEAR(armZ(), 10.0f, 0.05f);
    animator->advance(1.0f);  // 1.25 s: a whole loop later, same pose
    EXPECT_NEAR(armZ(), 10.0f, 0.05f);
}

TEST_F(AnimatorTest, TriggerPlaysOnceThenReturnsToIdle) {
    animator->advance(0.3f);
    EXPECT_TRUE(animator->setTrigger("start_Action"));
    EXPECT_EQ(animator->currentClip()->name, "wave");
    // No time has passed since the trigger, so setTrigger itself must apply the first key's pose
    // instead of leaving it to the next advance.
    EXPECT_NEAR(armZ(), 90.0f, 0.05f);
    animator->advance(0.25f);
    // 0.25 s into a 0.5 s clip is halfway between y 1 and y 2.
    EXPECT_NEAR(arm->transform().localPosition().y, 1.5f, 1e-4f);
    // Brings the wave to 0.55 s, past its 0.5 s end. The 0.05 s left over is not carried into
    // idle, whose clip time starts at exactly 0.
    animator->advance(0.3f);
    EXPECT_EQ(animator->currentClip()->name, "idle");
    EXPECT_FLOAT_EQ(animator->clipTime(), 0.0f);
    EXPECT_NEAR(armZ(), 0.0f, 0.05f);
    // Channels idle does not touch keep the action's last pose.
    EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, RunsOnGameTime) {
    animator->setTrigger("start_Action");
    Time::setTimeScale(0.0f);
    // The world runs for 2 s, four times the length of the wave, but at time scale 0 none of it
    // reaches the clip. Back at scale 1, 0.6 s is enough to finish it.
    w.seconds(2.0f);
    EXPECT_EQ(animator->currentClip()->name, "wave");
    Time::setTimeScale(1.0f);
    w.seconds(0.6f);
    EXPECT_EQ(animator->currentClip()->name, "idle");
}

TEST_F(AnimatorTest, UnknownTriggerChangesNothing) {
    EXPECT_FALSE(animator->setTrigger("dance"));
    EXPECT_EQ(animator->currentClip()->name, "idle");
}

TEST_F(AnimatorTest, SwitchedOffFiresNothingAndHoldsThePose) {
    animator->advance(0.25f);
    float held = armZ();
    animator->setEnabled(false);
    EXPECT_FALSE(animator->isActiveAndEnabled());
    EXPECT_FALSE(animator->setTrigger("start_Action"));
    w.seconds(0.5f);
    EXPECT_NEAR(armZ(), held, 1e-4f);
    // The wave's first key would have moved the arm to y 1, so 0 shows that the refused trigger
    // left no trace.
    EXPECT_NEAR(arm->transform().localPosition().y, 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, TriggerSetWhileInactiveIsNotKeptForLater) {
    dude->setActive(false);
    EXPECT_FALSE(animator->isActiveAndEnabled());
    EXPECT_FALSE(animator->setTrigger("start_Action"));
    dude->setActive(true);
    EXPECT_TRUE(animator->isActiveAndEnabled());
    // Gives a trigger remembered from the inactive time a frame in which to fire; idle still
    // playing shows it was dropped.
    w.step();
    EXPECT_EQ(animator->currentClip()->name, "idle");
    // Once active again a trigger plays at once.
    EXPECT_TRUE(animator->setTrigger("start_Action"));
    EXPECT_EQ(animator->currentClip()->name, "wave");
}

TEST_F(AnimatorTest, SceneCallbackOperationSetsTheTrigger) {
    // Looks the operation up by name and passes the trigger as a string argument. The call's
    // result is not used here, so success is read from the current clip.
    const OperationInfo* op = animator->type().operation("SetTrigger");
    ASSERT_NE(op, nullptr);
    op->invoke(*animator, ArgValue::ofString("start_Action"));
    EXPECT_EQ(animator->currentClip()->name, "wave");
}

TEST(AnimatorClips, BadClipDataFailsTheLoadWithItsPath) {
    struct Case {
        const char* clip;
        const char* message;
    };
    // Each row breaks one rule and expects an error that names the spot by index. In the third row
    // the times run 1 then 0.5, so the second key, keys[1], is blamed.
    const Case cases[] = {
        {R"({"loop": true})", "clips[0].name: a clip needs a name"},
        {R"({"name": "a", "tracks": [{"keys": []}]})", "clips[0].tracks[0]: a track needs"},
        {R"({"name": "a", "tracks": [{"path": "", "keys": [{"t": 1}, {"t": 0.5}]}]})",
         "clips[0].tracks[0].keys[1].t: key times must be"},
        {R"({"name": "a", "tracks": [{"path": "", "keys": [{"t": 0, "rotation": [1, 2]}]}]})",
         "keys[0].rotation: expected [x, y, z]"},
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        std::string errors;
        std::string scene = R"({"name": "s", "entities": [{"name": "A", "components": [)"
                            R"({"type": "Animator", "clips": [)";
        scene += c.clip;
        // Closes, in order, the clip list and Animator, the component list and entity, then the
        // entity list and scene.
        scene += "]}]}]}";
        EXPECT_FALSE(w.loadSceneText(scene, &errors)) << c.clip;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST(AnimatorClips, ClonedFigureAnimatesItsOwnLimbs) {
    test::TestWorld w;
    std::string errors;
    ASSERT_TRUE(w.loadSceneText(kScene, &errors)) << errors;
    Entity* original = w->scene().find("Dude");
    Entity* copy = w->instantiate(*original, {5, 0, 0}, Quaternion::identity());
    auto* anim = copy->getComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->clips.size(), 2u);
    // Triggers the copy alone. Its arm jumps to the wave's first key at y 1 while the original's
    // stays at 0, so the clone must drive its own children and not those it was copied from.
    anim->setTrigger("start_Action");
    EXPECT_NEAR(copy->findChild("Body/Arm")->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(original->findChild("Body/Arm")->transform().localPosition().y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace sb

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// A kinematic limb moved by the animation player must carry its collider along: blasts and
// taps find the limb where it is drawn, not where it started.
TEST(AnimatedBodies, KinematicLimbFollowsItsAnimatedTransformInPhysics) {
    TestWorld tw;
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(R"({"entities": [
        {"name": "Figure", "components": [{"type": "Animator", "idleClip": "idle", "clips": [
            {"name": "idle", "loop": true, "tracks": [{"path": "Arm", "keys": [
                {"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [5, 0, 0]}, {"t": 2, "position": [0, 0, 0]}]}]}]}],
         "children": [{"name": "Arm", "components": [
            {"type": "RigidBody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "size": [1, 1, 1]}]}]}]})",
                                 &errors))
        << errors;
    tw.seconds(1.0f);
    Entity* arm = tw->scene().find("Arm");
    ASSERT_NE(arm, nullptr);
    float x = arm->transform().position().x;
    ASSERT_GT(x, 4.0f) << "the clip moved the limb";
    // Let the physics step take up the new placement, then look for the box where it is now.
    tw.step(2);
    x = arm->transform().position().x;
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(tw.world(), {{x, 10, 0}, {0, -1, 0}}, 100.0f, hit));
    EXPECT_EQ(hit.entity, arm);
    EXPECT_FALSE(Physics::raycast(tw.world(), {{0, 10, 0}, {0, -1, 0}}, 100.0f, hit))
        << "nothing is left where the limb started";
}

}  // namespace
}  // namespace sb::test

/*
 * Sets off a medium blast near a still camera and then near a moving one, and compares each with
 * the path it would have taken unshaken. The shake must show while it lasts and leave no offset
 * behind.
 */
#include <gtest/gtest.h>

#include "explosives/camera_Shake.h"
#include "explosives_fixture.h"
#include "platform/render/camera.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

// A camera that flies on by itself, step by step from where it stands.
struct Drift : Component {
    // A fixed step per frame, so the unshaken x is 0.1 times the number of frames.
    void update() override { transform().translate({0.1f, 0, 0}); }
};

TEST_F(ExplosivesTest, ABlastShakesTheCameraAndLeavesItWhereItsOwnMotionTookIt) {
    for (bool drifting : {false, true}) {
        SCOPED_TRACE(drifting);
        Entity* cam = tw.create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 2, -10});
        if (drifting) cam->addComponent<Drift>();
        Entity* far = tw.create("Far Camera");
        far->addComponent<Camera>();
        spawn("templates/bombs/effects/blast_medium.json", {0, 0, 0});
        frames(1);
        auto* shake = cam->getComponent<camera_Shake>();
        ASSERT_TRUE(shake);
        EXPECT_FALSE(far->getComponent<camera_Shake>()) << "only the main camera shakes";
        float moved = 0.0f;
        for (int f = 0; f < 4; ++f) {
            Vector3 expected{drifting ? 0.1f * static_cast<float>(f + 1) : 0.0f, 2, -10};
            // Keeps the largest deviation, since a single frame's offset may happen to be near
            // zero.
            moved = std::max(moved, Vector3::distance(cam->transform().position(), expected));
            frames(1);
        }
        EXPECT_GT(moved, 0.01f);
        frames(14);
        EXPECT_EQ(shake->shake(), 0.0f);
        frames(1);
        // Twenty frames have run by now: 20 * 0.1 = 2.0.
        expectNear(cam->transform().position(), {drifting ? 2.0f : 0.0f, 2, -10}, 1e-4f);
        tw->destroy(cam);
        tw->destroy(far);
        tw->destroy(tw->scene().find("BlastMedium"));
        frames(1);
    }
}

}  // namespace
}  // namespace sb::test

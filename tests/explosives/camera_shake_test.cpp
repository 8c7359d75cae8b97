/*
 * Spawns blast effects near a camera tagged MainCamera and compares its pose, frame by frame, with
 * the pose it would have had without a blast. One test follows a medium blast until the shake has
 * died down, first with a still camera, then with one that moves itself. The other takes the
 * largest turn of the view for three blast sizes at three distances.
 */
#include <gtest/gtest.h>

#include "explosives/camera_shake.h"
#include "explosives_fixture.h"
#include "platform/render/camera.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

// A camera that flies on by itself, step by step from where it stands.
struct Drift : Component {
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
        auto* shake = cam->getComponent<camera_shake>();
        ASSERT_TRUE(shake);
        EXPECT_FALSE(far->getComponent<camera_shake>()) << "only the main camera shakes";
        float moved = 0.0f;
        for (int f = 0; f < 4; ++f) {
            // Where the camera's own motion alone would put it: one frame ran before the loop and
            // f inside it, so Drift has moved it by 0.1 at f = 0 and 0.4 at f = 3. The rest is
            // shake.
            Vector3 expected{drifting ? 0.1f * static_cast<float>(f + 1) : 0.0f, 2, -10};
            moved = std::max(moved, Vector3::distance(cam->transform().position(), expected));
            frames(1);
        }
        EXPECT_GT(moved, 0.01f);
        // 1 + 4 + 14 frames make 19, or 1.1875 s, by which the shake must read exactly 0. The
        // frame after that brings the drift to 20 * 0.1 = 2.0, the x expected below.
        frames(14);
        EXPECT_EQ(shake->shake(), 0.0f);
        frames(1);
        expectNear(cam->transform().position(), {drifting ? 2.0f : 0.0f, 2, -10}, 1e-4f);
        EXPECT_LT(Quaternion::angle(cam->transform().rotation(), Quaternion::identity()), 1e-3f)
            << "and facing where it faced";
        tw->destroy(cam);
        tw->destroy(far);
        tw->destroy(tw->scene().find("BlastMedium"));
        frames(1);
    }
}

class StationShakeTest : public ExplosivesTest {
protected:
    // How far the view turns, at most, over the first half second after a blast `distance`
    // away.
    float strongestTurn(const std::string& effect, float distance) {
        Entity* cam = tw.create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        // `distance` runs along the ground: with the camera 2 m up, 12 is about 12.2 m in a
        // straight line.
        cam->transform().setPosition({0, 2, -distance});
        spawn(effect, {0, 0, 0});
        float turn = 0.0f;
        for (int f = 0; f < 8; ++f) {
            frames(1);
            turn = std::max(turn,
                            Quaternion::angle(cam->transform().rotation(), Quaternion::identity()));
        }
        tw->destroy(cam);
        frames(1);
        return turn;
    }
};

// From the stations, 12 to 32 m off, every blast is felt, and a bigger bomb shakes more.
TEST_F(StationShakeTest, BlastsShakeTheViewFromTheStationsBiggerBombsHarder) {
    const char* bySize[] = {"blast_small", "blast_medium", "blast_big"};
    for (float distance : {12.0f, 20.0f, 32.0f}) {
        // Starts afresh at each distance, or the big blast at 12 m would set the bar for the small
        // one at 20 m.
        float previous = 0.0f;
        for (const char* blast : bySize) {
            SCOPED_TRACE(std::string(blast) + " at " + std::to_string(distance));
            float turn =
                strongestTurn(std::string("templates/bombs/effects/") + blast + ".json", distance);
            EXPECT_GT(turn, 0.2f) << "degrees: a turn the eye catches";
            EXPECT_GT(turn, previous) << "a bigger bomb shakes harder";
            previous = turn;
        }
    }
}

}  // namespace
}  // namespace sb::test

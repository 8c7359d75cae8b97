/*
 * Checks two things that place the camera from outside its own flight: the limiter, which returns
 * it to a start marker when it leaves a box, and the station switchers, which move it from pose to
 * pose. The limiter tests step the world across its periodic check and compare positions before
 * and after. The station tests call Switch_CameraPos directly and then let frames pass, since a
 * free camera on the same entity would pull the view back if it had not received the station's
 * angles. Missing markers and stations are expected to leave the camera in place with a line in
 * the log.
 */
#include <gtest/gtest.h>

#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "camera/cameraCTRL_v2.h"
#include "camera/cameraCtrl.h"
#include "camera/freeCam_limiter.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "support/expect_near.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::expectNear;
using test::TestWorld;

// The marker stands at (1, 2, 3), a place no test starts the camera from, so arriving there can
// only be the limiter's doing.
class LimiterTest : public ::testing::Test {
protected:
    TestWorld tw;
    Entity* marker = tw.create("start");
    Entity* cam = tw.create("camera");
    freeCam_limiter* limiter = cam->addComponent<freeCam_limiter>();

    void SetUp() override {
        marker->transform().setPosition({1, 2, 3});
        limiter->pointOfStart = marker;
    }
};

TEST_F(LimiterTest, TheBoxIsStrictAndTheFirstCheckComesAfterCheckFreq) {
    struct Case {
        Vector3 at;
        bool putBack;
    };
    // The limit is 100 on each axis, in both directions, and 100 itself is still inside. One axis
    // beyond it is enough: 100.5 in x or -101 in y sends the camera back.
    for (Case c : {Case{{100, 0, 0}, false}, Case{{-100, 100, -100}, false},
                   Case{{100.5f, 0, 0}, true}, Case{{0, -101, 0}, true}, Case{{0, 0, 250}, true}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        cam->transform().setPosition(c.at);
        // Refilling the countdown gives each case a whole period of its own. The camera is then
        // looked at after 4.9 and after 5.1 seconds, just before and just after the 5-second
        // check.
        limiter->checkFreq_work = limiter->checkFreq;
        tw.seconds(4.9f);
        expectNear(cam->transform().position(), c.at);
        tw.seconds(0.2f);
        expectNear(cam->transform().position(), c.putBack ? marker->transform().position() : c.at);
    }
}

TEST_F(LimiterTest, KeepAboveGroundHoldsTheCameraAtTheGroundHeightOnEveryFrame) {
    cam->transform().setPosition({4, -3, 5});
    tw.step();
    {
        SCOPED_TRACE("off by default: only the box holds");
        expectNear(cam->transform().position(), {4, -3, 5});
    }
    limiter->keepAboveGround = true;
    limiter->groundHeight = 0.5f;
    // A single frame must be enough, although the next check of the box is still seconds away.
    // Only the height changes, from -3 to 0.5, while x and z stay.
    tw.step();
    {
        SCOPED_TRACE("lifted on the same frame, not at the next check");
        expectNear(cam->transform().position(), {4, 0.5f, 5});
    }
    // 0.7 is above the ground height of 0.5, so the camera must not be pulled down to it.
    cam->transform().setPosition({4, 0.7f, 5});
    tw.step();
    expectNear(cam->transform().position(), {4, 0.7f, 5});
}

TEST_F(LimiterTest, AResetPlaysTheTeleportSound) {
    cam->addComponent<AudioSource>();
    limiter->teleport_sound = tw->assets().get<AudioClip>("sounds/teleport.wav");
    cam->transform().setPosition({0, 0, 300});
    // This span holds one check but not a second, so exactly one record is expected.
    tw.seconds(5.2f);
    const auto& played = tw->module<Audio>()->recorded();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sounds/teleport.wav");
}

TEST_F(LimiterTest, WithoutAStartMarkerTheCameraStaysAndTheLogSaysWhy) {
    limiter->pointOfStart.reset();
    // At x = 500 the camera is well outside the box, so the check does find it out of bounds but
    // has no place to send it.
    cam->transform().setPosition({500, 0, 0});
    tw.seconds(5.2f);
    expectNear(cam->transform().position(), {500, 0, 0});
    EXPECT_TRUE(tw.log().contains("no pointOfStart is set"));
}

// A camera entity with the free camera and stations at x = 10, 20, 30 (each turned by its
// own yaw), added in either order.
class StationsTest : public ::testing::Test {
protected:
    TestWorld tw;
    Entity* camEntity = tw.create("camera");
    // The list holds references rather than plain pointers, so a station can be destroyed while a
    // switcher still lists it.
    std::vector<Ref<Entity>> stations;

    void SetUp() override {
        camEntity->addComponent<Camera>();
        for (int i = 0; i < 3; ++i) {
            Entity* s = tw.create("station" + std::to_string(i));
            s->transform().setPosition({10.0f * (i + 1), 1, 0});
            s->transform().setEulerAngles({10, 40.0f * i, 0});
            stations.push_back(s);
        }
    }
    Vector3 at() { return camEntity->transform().position(); }
};

TEST_F(StationsTest, SwitchesWrapAndHandTheStationsAnglesToTheFreeCamera) {
    for (bool freeCamFirst : {true, false}) {
        SCOPED_TRACE(freeCamFirst);
        TestWorld world;
        Entity* e = world.create("camera");
        // The starting yaw of 200 differs from that of every station. If the free camera kept its
        // own target angles, it would visibly turn back towards 200 during the frames that follow.
        e->transform().setEulerAngles({0, 200, 0});
        e->addComponent<Camera>();
        std::vector<Ref<Entity>> poses;
        for (int i = 0; i < 3; ++i) {
            Entity* s = world.create("station");
            s->transform().setPosition({10.0f * (i + 1), 1, 0});
            s->transform().setEulerAngles({10, 40.0f * i, 0});
            poses.push_back(s);
        }
        FBasic_FreeCameraBehaviour_edited_android* free = nullptr;
        // Both orders of adding the components are tried, because the handover must not depend on
        // which of the two starts first.
        if (freeCamFirst) free = e->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
        auto* ctrl = e->addComponent<cameraCTRL_v2>();
        ctrl->cameraPoses = poses;
        if (!freeCamFirst) free = e->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
        world.step(30);
        expectNear(e->transform().position(), {10, 1, 0});
        expectNear(e->transform().eulerAngles(), {10, 0, 0}, 0.01f);
        // From station 0 the switches go to 1 and 2, wrap to 0 and reach 1 again. For index 2 the
        // camera must stand at x = 30 with a yaw of 80.
        for (int expected : {1, 2, 0, 1}) {
            ctrl->Switch_CameraPos();
            EXPECT_EQ(ctrl->cameraPos_current, expected);
            expectNear(free->rotation, poses[expected]->transform().eulerAngles(), 1e-3f);
            world.step(30);
            // The free camera holds the station's view instead of turning back.
            expectNear(e->transform().position(), {10.0f * (expected + 1), 1, 0});
            expectNear(e->transform().eulerAngles(), {10, 40.0f * expected, 0}, 0.01f);
        }
    }
}

TEST_F(StationsTest, ARunningCameraKeepsGlidingFromTheStation) {
    auto* free = camEntity->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
    auto* ctrl = camEntity->addComponent<cameraCTRL_v2>();
    ctrl->cameraPoses = stations;
    tw.step();
    // The speed is set by hand and survives the switch to the station at x = 20, so one frame
    // later the camera is already more than 0.05 away from it.
    free->speeds = {0, 0, 0.1f};
    ctrl->Switch_CameraPos();
    tw.step();
    EXPECT_GT((at() - Vector3{20, 1, 0}).magnitude(), 0.05f);
}

TEST_F(StationsTest, OneStationSwitchesBackToItselfAndNoneOrAGoneOneDoNothing) {
    auto* one = tw.create("one")->addComponent<cameraCtrl>();
    // With a single entry the next station after 0 is 0 again, but the switch still moves the
    // entity to that pose.
    one->cameraPoses = {stations[1]};
    auto* ctrl = camEntity->addComponent<cameraCTRL_v2>();
    ctrl->cameraPoses = stations;
    Entity* plain = tw.create("plain");
    auto* none = plain->addComponent<cameraCTRL_v2>();
    tw.step();
    one->Switch_CameraPos();
    EXPECT_EQ(one->cameraPos_current, 0);
    expectNear(one->transform().position(), {20, 1, 0});

    plain->transform().setPosition({5, 5, 5});
    none->Switch_CameraPos();
    expectNear(plain->transform().position(), {5, 5, 5});
    EXPECT_TRUE(tw.log().contains("no stations are set"));

    tw->destroy(stations[1].get());
    tw.step();
    // The index moves on to 1 although that station no longer exists. This is what lets the
    // following switch reach station 2 at x = 30 instead of trying the missing one again.
    ctrl->Switch_CameraPos();
    EXPECT_EQ(ctrl->cameraPos_current, 1);
    // A station that is gone leaves the camera where it is.
    expectNear(at(), {10, 1, 0});
    EXPECT_TRUE(tw.log().contains("station 1 is gone"));
    ctrl->Switch_CameraPos();
    expectNear(at(), {30, 1, 0});
}

// A scene may set the current station to any whole number: the next switch goes to a
// station of the list, never past the end of the numbers.
TEST_F(StationsTest, ACurrentStationOutsideTheListSwitchesToTheFirst) {
    struct Case {
        int current, next;
    };
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    // Adding 1 to the largest int would overflow, so that value has to be caught before any step
    // forward. The last two cases are the ordinary wrap and the ordinary step.
    const Case cases[] = {{2147483647, 0}, {-2147483647 - 1, 0}, {-1, 0}, {3, 0}, {2, 0}, {0, 1}};
    auto* ctrl = camEntity->addComponent<cameraCTRL_v2>();
    auto* old = tw.create("old")->addComponent<cameraCtrl>();
    // Both switcher classes share one list and are set to the same index in each case, so they
    // must agree on the next station.
    ctrl->cameraPoses = old->cameraPoses = stations;
    tw.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ctrl->cameraPos_current = old->cameraPos_current = c.current;
        ctrl->Switch_CameraPos();
        old->Switch_CameraPos();
        EXPECT_EQ(ctrl->cameraPos_current, c.next);
        EXPECT_EQ(old->cameraPos_current, c.next);
        expectNear(at(), {10.0f * (c.next + 1), 1, 0});
    }
}

}  // namespace
}  // namespace sb

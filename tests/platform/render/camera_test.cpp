/*
 * Checks how the camera maps between screen pixels and world points, and how the Camera component
 * feeds that mapping. The CameraView tests fill in a view by hand and need no world: they go from
 * pixels to points and rays, back again, and through the matrices. The Camera tests use a
 * TestWorld, because there the pose comes from the entity's transform, the size from the world's
 * screen, and the main camera from a search by tag.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "support/expect_near.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::expectNear;

// Moved off the origin and both pitched and yawed, so that a dropped position or swapped axes
// would show in the results. The centre pixel is (640, 360).
CameraView turnedCamera() {
    CameraView v;
    v.position = {1, 2, 3};
    v.rotation = Quaternion::euler(20, 35, 0);
    v.fieldOfView = 60;
    v.screenWidth = 1280;
    v.screenHeight = 720;
    return v;
}

TEST(CameraView, PointAtDepthLiesThatFarAlongForward) {
    CameraView v = turnedCamera();
    Vector3 forward = v.rotation * Vector3::forward();
    for (float depth : {1.0f, 5.0f, 0.25f}) {
        Vector3 p = v.screenToWorldPoint({640, 360, depth});
        expectNear(p, v.position + forward * depth);
    }
    // Off-centre points keep their depth along the forward axis, not their distance.
    Vector3 corner = v.screenToWorldPoint({0, 0, 1});
    EXPECT_NEAR(Vector3::dot(corner - v.position, forward), 1.0f, 1e-4f);
}

TEST(CameraView, RayThroughCentreIsForwardAxis) {
    CameraView v = turnedCamera();
    Ray r = v.screenPointToRay({640, 360});
    Vector3 forward = v.rotation * Vector3::forward();
    expectNear(r.direction, forward);
    // The ray starts on the near plane, not at the camera's position.
    expectNear(r.origin, v.position + forward * v.nearClip);
}

TEST(CameraView, OffCentrePixelsAtKnownAngles) {
    CameraView v;  // at the origin looking along +Z
    struct Case {
        Vector2 pixel;
        float yawDeg;    // towards +X
        float pitchDeg;  // towards +Y
    };
    // The top edge is half the vertical field of view up; the right edge half the
    // horizontal one, atan(tan(30) * 16/9).
    float halfH = std::atan(std::tan(30.0f * kDeg2Rad) * 1280.0f / 720.0f) * kRad2Deg;
    // Pixel y grows upwards, so y 720 is the top edge at +30 degrees. halfH comes to about 45.7
    // degrees: tan(30) * 16/9 is 1.026.
    const Case cases[] = {
        {{640, 720}, 0, 30}, {{640, 0}, 0, -30}, {{1280, 360}, halfH, 0}, {{0, 360}, -halfH, 0}};
    for (const Case& c : cases) {
        Ray r = v.screenPointToRay(c.pixel);
        EXPECT_NEAR(std::atan2(r.direction.x, r.direction.z) * kRad2Deg, c.yawDeg, 1e-3f);
        EXPECT_NEAR(std::atan2(r.direction.y, r.direction.z) * kRad2Deg, c.pitchDeg, 1e-3f);
    }
}

TEST(CameraView, WorldToScreenUndoesScreenToWorld) {
    CameraView v = turnedCamera();
    for (Vector3 s : {Vector3{100, 600, 3}, Vector3{1200, 20, 0.5f}, Vector3{640, 360, 40}}) {
        Vector3 back = v.worldToScreenPoint(v.screenToWorldPoint(s));
        // The tolerance is wider because x and y are in pixels, and floats near 1200 carry a
        // larger rounding error.
        expectNear(back, s, 2e-3f);
    }
    // A point behind the camera reports a negative depth.
    EXPECT_LT(v.worldToScreenPoint(v.position - v.rotation * Vector3::forward()).z, 0.0f);
}

TEST(CameraView, ProjectionMapsNearAndFarToClipDepthRange) {
    CameraView v;
    Matrix4 vp = v.projectionMatrix() * v.viewMatrix();
    // The view sits at the origin looking along +Z, so world z is the depth. Dividing by w turns
    // the clip value into the -1 to 1 range.
    auto ndcZ = [&](float z) {
        auto c = vp.multiply({0, 0, z, 1});
        return c[2] / c[3];
    };
    EXPECT_NEAR(ndcZ(v.nearClip), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcZ(v.farClip), 1.0f, 1e-3f);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    test::TestWorld w;
    Entity* other = w.create("Other");
    // Enabled but without the tag, so it must not be taken for the main camera.
    other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(w.world()), nullptr);
    Entity* mainCam = w.create("Main");
    mainCam->setTag("MainCamera");
    Camera* cam = mainCam->addComponent<Camera>();
    EXPECT_EQ(Camera::main(w.world()), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(w.world()), nullptr);
}

TEST(Camera, ViewFollowsEntityAndScreenSize) {
    test::TestWorld w;
    Entity* e = w.create("Cam");
    e->transform().setPosition({0, 5, -3});
    // A pitch of 90 degrees looks straight down, so the centre pixel at depth 2 lies at y = 5 - 2
    // = 3.
    e->transform().setEulerAngles({90, 0, 0});
    Camera* cam = e->addComponent<Camera>();
    // Set after the camera was added: the view has to follow the current size, whose centre is
    // (400, 300).
    w->setScreenSize(800, 600);
    expectNear(cam->screenToWorldPoint({400, 300, 2}), {0, 3, -3});
    EXPECT_FLOAT_EQ(cam->view().aspect(), 800.0f / 600.0f);
}

}  // namespace
}  // namespace sb

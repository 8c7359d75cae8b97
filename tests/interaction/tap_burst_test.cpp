#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "playground_fixture.h"

namespace sb::test {
namespace {

// Taps on one spot of the screen pick the scene as the player saw it: a burst of them in one
// frame lands as one heap around the spot the first one points at (not a line of crates
// climbing the ray towards the camera, each made on the face of the one before), and the
// heap rests. A tap in a later frame lands on what the taps before made, as it always has.
TEST(TapBurst, TapsOnOneSpotInOneFrameMakeOneHeapThere) {
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    BodyBudget::of(tw.world())->setLimit(10000);
    map.tool->Apply_ActionID(0);
    map.tool->Apply_ObjectID(0);
    const Vector3 spot{0.0f, 0.0f, 5.0f};
    Vector3 s = Camera::main(tw.world())->worldToScreenPoint(spot);
    auto crates = [&] {
        std::vector<Entity*> out;
        tw->scene().forEachEntity([&](Entity& e) {
            if (auto* rb = e.getComponent<RigidBody>();
                rb && !rb->isKinematic() && e.name().find("Crate") != std::string::npos)
                out.push_back(&e);
        });
        return out;
    };
    size_t before = crates().size();
    for (int i = 0; i < 200; ++i)
        map.tool->HandlePress({s.x, s.y});
    EXPECT_NEAR((map.tool->pointOfRaycast - spot).magnitude(), 0.0f, 0.05f)
        << "the last tap of the frame still points at the spot";
    tw.seconds(5.0f);
    std::vector<Entity*> made = crates();
    ASSERT_EQ(made.size(), before + 200);
    float farthest = 0.0f;
    for (Entity* e : made) {
        Vector3 p = e->transform().position();
        farthest = std::max(farthest, std::hypot(p.x - spot.x, p.z - spot.z));
    }
    EXPECT_LT(farthest, 6.0f) << "one heap around the spot";
    EXPECT_LT(PhysicsWorld::of(tw.world())->awakeBodyCount(), 20) << "and it rests";

    // The next frame sees the heap: a tap on it lands on its surface, above the ground.
    map.tool->HandlePress({s.x, s.y});
    EXPECT_GT(map.tool->pointOfRaycast.y, 0.3f);
}

}  // namespace
}  // namespace sb::test

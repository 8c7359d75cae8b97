#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"

namespace sb::test {
namespace {

// Heaps must come to rest, yet a lone body placed on a gentle slope must still move off
// (a ball rolls, a box on ice slides) and a box on a shallow rough slope must stay. Each
// case starts from rest on a ramp whose own material is left at the default but for its
// friction.
struct SlopeCase {
    const char* name;
    float degrees;
    bool ball;
    float friction;
    float rollingFriction;  // the body's; a round prop rolls with very little
    bool moves;
};

class SlopeTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(SlopeTest, LoneBodyStartingAtRest) {
    const SlopeCase& c = GetParam();
    TestWorld tw;
    Entity* ramp = tw.create("Ramp");
    ramp->transform().setRotation(Quaternion::euler(c.degrees, 0, 0));
    auto* rampShape = ramp->addComponent<BoxCollider>();
    rampShape->setSize({10, 1, 40});
    rampShape->setMaterial(c.friction, 0.0f, rampShape->rollingFriction());
    // Resting on the ramp's top face at its middle, turned with it.
    Entity* body = tw.create("Body");
    body->transform().setPositionAndRotation(ramp->transform().up() * 1.0f,
                                             ramp->transform().rotation());
    body->addComponent<RigidBody>();
    Collider* shape = c.ball ? static_cast<Collider*>(body->addComponent<SphereCollider>())
                             : static_cast<Collider*>(body->addComponent<BoxCollider>());
    shape->setMaterial(c.friction, 0.0f, c.rollingFriction);
    Vector3 start = body->transform().position();
    tw.seconds(2.0f);
    // Pitched nose down by `degrees`: down the slope is the ramp's forward axis.
    float along = Vector3::dot(body->transform().position() - start, ramp->transform().forward());
    if (c.moves)
        EXPECT_GT(along, 0.5f) << c.name << ": moved " << along << " down the slope in 2 s";
    else
        EXPECT_LT(std::abs(along), 0.01f) << c.name << ": crept " << along << " in 2 s";
}

INSTANTIATE_TEST_SUITE_P(
    Gentle, SlopeTest,
    ::testing::Values(SlopeCase{"ball on a 6 degree ramp", 6, true, 0.6f, 0.015f, true},
                      SlopeCase{"ball on a 10 degree ramp", 10, true, 0.6f, 0.015f, true},
                      SlopeCase{"box on a 12 degree icy ramp", 12, false, 0.02f, 0.2f, true},
                      SlopeCase{"box on a 5 degree ramp", 5, false, 0.6f, 0.2f, false}),
    [](const auto& info) { return std::to_string(info.index); });

// A small heap dropped in a tight spot falls asleep, and a push still wakes it.
TEST(Heap, SmallHeapFallsAsleepAndAPushWakesIt) {
    TestWorld tw;
    makeGround(tw);
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 36; ++i) {
        Vector3 at{(i % 3) * 0.9f, 0.6f + (i / 9) * 0.9f, (i / 3 % 3) * 0.9f};
        // Staggered a little so the layers lean on each other instead of stacking flat.
        at = at + Vector3{(i / 9 % 2) * 0.3f, 0, (i / 9 % 2) * 0.2f};
        Entity* e = i % 3 == 0   ? makeBox(tw, "Box", at, {0.8f, 0.8f, 0.8f})
                    : i % 3 == 1 ? makeSphere(tw, "Ball", at, 0.4f)
                                 : nullptr;
        if (!e) {
            e = tw.create("Capsule");
            e->transform().setPosition(at);
            e->addComponent<RigidBody>();
            auto* cap = e->addComponent<CapsuleCollider>();
            cap->setRadius(0.3f);
            cap->setHeight(0.8f);
        }
        bodies.push_back(e->getComponent<RigidBody>());
    }
    PhysicsWorld& pw = physicsOf(tw);
    float asleepAt = -1.0f;
    for (int frame = 1; frame <= 300 && asleepAt < 0.0f; ++frame) {
        tw.step(1);
        if (pw.awakeBodyCount() == 0) asleepAt = frame * TestWorld::kFrame;
    }
    ASSERT_GT(asleepAt, 0.0f) << pw.awakeBodyCount() << " of 36 still awake after 5 s";
    bodies.back()->addForce({0, 0, 200}, ForceMode::Impulse);
    tw.step(1);
    EXPECT_FALSE(bodies.back()->isSleeping());
    EXPECT_GT(pw.awakeBodyCount(), 0);
}

}  // namespace
}  // namespace sb::test

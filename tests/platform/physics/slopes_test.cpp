#include <gtest/gtest.h>

#include <cmath>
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

// Round props on the ground as the catalogue makes them: a barrel (a flat-ended capsule,
// 12 kg, r 0.4, 1.2 m long) and a ball (1 kg, r 0.35), each with its own rolling
// resistance, on ground whose material is the default. A barrel must still roll down a
// ramp and a kicked ball a fair way, yet a barrel rolled across open ground stops.
struct RollCase {
    const char* name;
    bool barrel;
    float degrees;  // the ramp's pitch, down its forward axis
    float kick;     // m/s down the slope at the start
    float seconds;
    float minMetres;  // travelled down the slope by then
    float maxMetres;
    bool stopped;  // at rest by then
};

Entity* makeRoller(TestWorld& tw, bool barrel, Quaternion lie, Vector3 at) {
    Entity* e = tw.create(barrel ? "Barrel" : "Ball");
    e->transform().setPositionAndRotation(at, lie);
    auto* rb = e->addComponent<RigidBody>();
    rb->setMass(barrel ? 12.0f : 1.0f);
    if (barrel) {
        auto* cap = e->addComponent<CapsuleCollider>();
        cap->setRadius(0.4f);
        cap->setHeight(1.2f);
        cap->setFlatEnds(true);
        cap->setMaterial(cap->friction(), 0.0f, 0.04f);
    } else {
        auto* ball = e->addComponent<SphereCollider>();
        ball->setRadius(0.35f);
        ball->setMaterial(ball->friction(), 0.0f, 0.015f);
    }
    return e;
}

class RollTest : public ::testing::TestWithParam<RollCase> {};

TEST_P(RollTest, DistanceDownTheSlope) {
    const RollCase& c = GetParam();
    TestWorld tw;
    Entity* ramp = tw.create("Ramp");
    Quaternion pitch = Quaternion::euler(c.degrees, 0, 0);
    ramp->transform().setPositionAndRotation(pitch * Vector3{0, -0.5f, 0}, pitch);
    ramp->addComponent<BoxCollider>()->setSize({20, 1, 80});
    // The barrel lies across the slope, its axis along the ramp's right.
    Quaternion lie = c.barrel ? pitch * Quaternion::euler(0, 0, 90) : pitch;
    Vector3 down = ramp->transform().forward();
    Vector3 start = ramp->transform().up() * (c.barrel ? 0.41f : 0.36f) - down * 30.0f;
    Entity* e = makeRoller(tw, c.barrel, lie, start);
    auto* rb = e->getComponent<RigidBody>();
    rb->setVelocity(down * c.kick);
    float radius = c.barrel ? 0.4f : 0.35f;
    rb->setAngularVelocity(Vector3::cross(ramp->transform().up(), down) * (c.kick / radius));
    tw.seconds(c.seconds);
    float along = Vector3::dot(e->transform().position() - start, down);
    EXPECT_GT(along, c.minMetres) << c.name;
    EXPECT_LT(along, c.maxMetres) << c.name;
    if (c.stopped) {
        EXPECT_LT(rb->velocity().magnitude(), 0.05f) << c.name << " still rolls";
    }
}

INSTANTIATE_TEST_SUITE_P(
    RoundProps, RollTest,
    ::testing::Values(
        RollCase{"barrel from rest down a 10 degree ramp", true, 10, 0, 2, 0.5f, 100, false},
        RollCase{"barrel from rest down a 20 degree ramp", true, 20, 0, 2, 2.0f, 100, false},
        RollCase{"barrel rolled at 3 m/s on flat ground", true, 0, 3, 10, 3.0f, 15, true},
        RollCase{"barrel rolled at 1 m/s on flat ground", true, 0, 1, 5, 0.3f, 3, true},
        RollCase{"ball kicked at 5 m/s on flat ground", false, 0, 5, 6, 15.0f, 100, false},
        RollCase{"ball from rest down a 6 degree ramp", false, 6, 0, 2, 0.5f, 100, false}),
    [](const auto& info) { return std::to_string(info.index); });

// A barrel stood on end stays standing though leant a little, as one with flat ends does;
// laid down with one end lifted it drops flat and lies still instead of rocking on its
// rounded ends.
struct FlatEndCase {
    const char* name;
    bool standing;
    float lean;  // degrees from upright, or from lying flat
    float seconds;
};

class FlatEndTest : public ::testing::TestWithParam<FlatEndCase> {};

TEST_P(FlatEndTest, BarrelAtRest) {
    const FlatEndCase& c = GetParam();
    TestWorld tw;
    makeGround(tw);
    Quaternion pose = Quaternion::euler(0, 0, c.standing ? c.lean : 90.0f - c.lean);
    // Its lower end's round cap just clear of the ground.
    Vector3 centre{0, c.standing ? 0.61f : 0.41f + 0.2f * std::sin(c.lean * 0.0174533f), 0};
    Entity* e = makeRoller(tw, true, pose, centre);
    tw.seconds(c.seconds);
    auto* rb = e->getComponent<RigidBody>();
    Vector3 axis = e->transform().up();
    if (c.standing)
        EXPECT_GT(std::fabs(axis.y), 0.9f) << c.name << ": fell over, axis " << axis.y;
    else
        EXPECT_LT(std::fabs(axis.y), 0.1f) << c.name << ": still tilted, axis " << axis.y;
    EXPECT_LT(rb->angularVelocity().magnitude(), 0.05f) << c.name << ": still rocking";
}

INSTANTIATE_TEST_SUITE_P(Barrel, FlatEndTest,
                         ::testing::Values(FlatEndCase{"stood upright", true, 0, 2},
                                           FlatEndCase{"stood leaning 8 degrees", true, 8, 2},
                                           FlatEndCase{"stood leaning 15 degrees", true, 15, 3},
                                           FlatEndCase{"laid with one end lifted", false, 25, 2}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace sb::test

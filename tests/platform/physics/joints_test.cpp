/*
 * Hangs, chains, welds and overloads crates to check that rope and fixed joints hold their length
 * or placement and break at their set force. The helpers make a crate and tie it to a world point;
 * tests that link two bodies set up the joint themselves. After the world has run, ropes are
 * judged by comparing their span with their length, and welds by the pose of one crate seen from
 * the other.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rope_joint.h"

namespace sb::test {
namespace {

// Edge length of the crates; half of it is the distance from a crate's centre to the face where a
// rope is tied.
constexpr float kCrate = 0.6f;

// The mass is a parameter because the breaking tests work out their load from it.
Entity* makeCrate(TestWorld& tw, const char* name, Vector3 pos, float mass = 20.0f) {
    Entity* e = makeBox(tw, name, pos, Vector3::one() * kCrate);
    e->getComponent<RigidBody>()->setMass(mass);
    return e;
}

// A rope from the top of `e` to the world point `top`, of the distance between them.
RopeJoint* hangFrom(Entity* e, Vector3 top, float slack = 0.0f, float breakForce = 0.0f) {
    // With no connected body set, the connected anchor is a point in the world. Both anchors are
    // set before the length, which is measured between them. A slack of 0.03 makes the rope 3
    // percent longer than the gap, and 1.0 doubles it. A break force of 0 sets no limit.
    auto* rope = e->addComponent<RopeJoint>();
    rope->setAnchor({0, kCrate / 2, 0});
    rope->setConnectedAnchor(top);
    rope->setLength(Vector3::distance(rope->worldAnchor(), top) * (1.0f + slack));
    rope->setBreakForce(breakForce);
    return rope;
}

// The straight distance between the two ends: below the rope's length while it is slack, about
// equal to it when taut.
float ropeSpan(const RopeJoint& r) {
    return Vector3::distance(r.worldAnchor(), r.worldConnectedAnchor());
}

TEST(PhysicsRopes, ACrateHangingFromTheMapComesToRestAtTheRopesLengthAndSleeps) {
    TestWorld tw;
    makeGround(tw);
    // Tied off to one side, so it swings before it settles.
    Entity* crate = makeCrate(tw, "Crate", {0.4f, 3.0f, 0});
    // The gap is about 2.73, so the rope is about 2.81 long and the crate comes to rest with its
    // centre near y = 2.89, clear of the ground.
    RopeJoint* rope = hangFrom(crate, {0, 6, 0}, 0.03f);
    tw.seconds(10.0f);
    EXPECT_NEAR(ropeSpan(*rope), rope->length(), 0.02f * rope->length());
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 0.05f) << "hangs straight under the knot";
    EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    EXPECT_FALSE(rope->isBroken());
}

TEST(PhysicsRopes, ASlackRopeLetsTheBodyMoveFreely) {
    TestWorld tw;
    makeGround(tw);
    Entity* crate = makeCrate(tw, "Crate", {0, kCrate / 2, 0});
    // Twice the distance: the crate stays on the ground and can be pushed aside.
    RopeJoint* rope = hangFrom(crate, {0, 3, 0}, 1.0f);
    tw.seconds(1.0f);
    EXPECT_NEAR(crate->transform().position().y, kCrate / 2, 0.02f);
    EXPECT_LT(ropeSpan(*rope), rope->length());
}

TEST(PhysicsRopes, AChainOfFiveCratesByFourRopesHolds) {
    TestWorld tw;
    makeGround(tw);
    Entity* top = makeCrate(tw, "Crate0", {0, 8, 0});
    top->getComponent<RigidBody>()->setKinematic(true);
    std::vector<RopeJoint*> ropes;
    Entity* above = top;
    for (int i = 1; i <= 4; ++i) {
        // Crates are 1.4 apart, which leaves a gap of 0.8 between faces. Ropes of 0.85 start
        // slightly slack, so every crate drops a little before its rope catches it.
        Entity* c = makeCrate(tw, ("Crate" + std::to_string(i)).c_str(), {0, 8 - 1.4f * i, 0});
        auto* rope = c->addComponent<RopeJoint>();
        rope->setAnchor({0, kCrate / 2, 0});
        rope->setConnectedBody(above->getComponent<RigidBody>());
        // With a connected body set, this anchor is in that body's space: the middle of the bottom
        // face of the crate above.
        rope->setConnectedAnchor({0, -kCrate / 2, 0});
        rope->setLength(0.85f);
        ropes.push_back(rope);
        above = c;
    }
    tw.seconds(8.0f);
    for (RopeJoint* r : ropes) {
        EXPECT_FALSE(r->isBroken());
        EXPECT_NEAR(ropeSpan(*r), r->length(), 0.02f * r->length()) << r->entity().name();
    }
    // With every rope taut, the lowest crate hangs at 8 - 4 * 1.45 = 2.2. The margin of 0.1 is for
    // the whole chain, so stretch must not add up from rope to rope.
    EXPECT_GT(above->transform().position().y, 8 - 4 * (0.85f + kCrate) - 0.1f);
}

TEST(PhysicsRopes, OneOfTwoRopesTakenAwayLeavesTheOtherHolding) {
    TestWorld tw;
    makeGround(tw);
    Entity* crate = makeCrate(tw, "Crate", {0, 3, 0});
    RopeJoint* left = hangFrom(crate, {-1, 5, 0});
    RopeJoint* right = hangFrom(crate, {1, 5, 0});
    tw.seconds(1.0f);
    // This destroys one component and leaves the crate, which holds two joints of the same type.
    // The remaining rope is tied at x = 1, so the crate swings over from x = 0 to settle under it.
    tw->destroy(left);
    tw.seconds(3.0f);
    EXPECT_NEAR(ropeSpan(*right), right->length(), 0.02f * right->length());
    EXPECT_GT(crate->transform().position().x, 0.5f) << "it swung under the rope left";
}

// The rope bears what hangs from it up to its break force and snaps above it.
TEST(PhysicsRopes, ARopeBreaksAtItsSetForce) {
    struct Case {
        float load;  // as a share of the break force
        bool snaps;
    };
    const Case cases[] = {{0.5f, false}, {0.9f, false}, {0.97f, false},
                          {1.03f, true}, {1.2f, true},  {3.0f, true}};
    constexpr float kBreak = 500.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        TestWorld tw;
        makeGround(tw);
        Vector3 g = physicsOf(tw).gravity();
        // Hung taut, so there is no jerk: the rope feels only the weight.
        Entity* crate = makeCrate(tw, "Crate", {0, 3, 0}, c.load * kBreak / g.magnitude());
        RopeJoint* rope = hangFrom(crate, {0, 3 + kCrate / 2 + 1.0f, 0}, 0.0f, kBreak);
        tw.seconds(2.0f);
        EXPECT_EQ(rope->isBroken(), c.snaps);
        EXPECT_EQ(crate->transform().position().y < 1.0f, c.snaps) << "snapped, it falls";
    }
}

TEST(PhysicsWelds, TwoWeldedCratesPushedKeepTheirPlacement) {
    TestWorld tw;
    makeGround(tw);
    Entity* a = makeCrate(tw, "A", {0, kCrate / 2, 0});
    Entity* b = makeCrate(tw, "B", {kCrate, kCrate / 2, 0.1f});
    auto* weld = b->addComponent<FixedJoint>();
    weld->setConnectedBody(a->getComponent<RigidBody>());
    // Lets the weld take hold before the placement is measured, so the comparison starts from the
    // pose it keeps.
    tw.step(2);
    // Turning the difference by the inverse of A's rotation gives B's place as seen from A.
    // Sliding and turning of the pair cancel out, and only slip in the weld is left.
    Vector3 offset = Quaternion::inverse(a->transform().rotation()) *
                     (b->transform().position() - a->transform().position());
    Quaternion relative =
        Quaternion::inverse(a->transform().rotation()) * b->transform().rotation();
    // A shove as the push tool gives one, off centre so the pair turns as it slides.
    a->getComponent<RigidBody>()->addForceAtPosition(
        {100, 20, 60}, a->transform().position() + Vector3{0, 0.1f, 0.2f}, ForceMode::Impulse);
    tw.seconds(3.0f);
    EXPECT_GT(a->transform().position().magnitude(), 0.5f) << "the push moved them";
    Vector3 nowOffset = Quaternion::inverse(a->transform().rotation()) *
                        (b->transform().position() - a->transform().position());
    Quaternion nowRelative =
        Quaternion::inverse(a->transform().rotation()) * b->transform().rotation();
    EXPECT_LT(Vector3::distance(nowOffset, offset), 0.001f);
    EXPECT_LT(Quaternion::angle(nowRelative, relative), 0.5f);
}

TEST(PhysicsWelds, AWeldSnapsAboveItsBreakForceAndStaysSnapped) {
    TestWorld tw;
    Entity* a = makeCrate(tw, "A", {0, 5, 0});
    a->getComponent<RigidBody>()->setKinematic(true);
    Entity* b = makeCrate(tw, "B", {0, 5 - kCrate, 0}, 10.0f);
    auto* weld = b->addComponent<FixedJoint>();
    weld->setConnectedBody(a->getComponent<RigidBody>());
    weld->setBreakForce(400.0f);
    tw.seconds(1.0f);
    ASSERT_FALSE(weld->isBroken()) << "98 N of weight is well below it";
    // Stopping this impulse within one step of 0.02 s would take 100,000 N, far above the limit of
    // 400. There is no ground here, so a snapped crate keeps falling, while one caught again by
    // the weld would stay near y = 4.4.
    b->getComponent<RigidBody>()->addForce({0, -2000, 0}, ForceMode::Impulse);
    tw.seconds(1.0f);
    EXPECT_TRUE(weld->isBroken());
    EXPECT_LT(b->transform().position().y, 1.0f);
}

}  // namespace
}  // namespace sb::test

/*
 * Runs small simulated worlds and reads back how rigid bodies answer to forces, bad input,
 * switches of state, cloning, sleep and joints. No world is shared between tests, and table-driven
 * tests build a fresh one per row, so bodies and log lines from one row can't affect the next. The
 * usual path is to make entities, change a body through its component, advance by frames with
 * step() or by time with seconds(), then compare positions, velocities, body counts or log text.
 * Entity and component pointers are borrowed from the world and must not be used after it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/core/text_form.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"

namespace sb::test {
namespace {

// Gravity is off so that the push under test is the only thing that changes the velocity. The ball
// starts at height 10, clear of anything a test puts near the origin.
RigidBody* floatingBody(TestWorld& tw, float mass) {
    Entity* e = makeSphere(tw, "Ball", {0, 10, 0});
    auto* rb = e->getComponent<RigidBody>();
    rb->setMass(mass);
    rb->setUseGravity(false);
    return rb;
}

// Velocity is compared after exactly one fixed step, because Force and Acceleration build up speed
// over time: a second step would double their result, while the Impulse and VelocityChange rows
// would stay the same.
TEST(PhysicsForces, ModesScaleWithMassAsTheyShould) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;  // after one step, for a push of 10
    };
    // The rows follow from a push of 10 and a fixed step of 0.02 s. Impulse divides by mass: 10 /
    // 2 = 5. Force divides by mass and acts for one step: 10 / 2 * 0.02 = 0.1. Acceleration
    // ignores mass: 10 * 0.02 = 0.2. VelocityChange ignores both, so 0.1 and 50 give the same 10.
    const Case cases[] = {
        {ForceMode::VelocityChange, 0.1f, 10.0f}, {ForceMode::VelocityChange, 50.0f, 10.0f},
        {ForceMode::Impulse, 2.0f, 5.0f},         {ForceMode::Impulse, 50.0f, 0.2f},
        {ForceMode::Force, 2.0f, 0.1f},           {ForceMode::Acceleration, 50.0f, 0.2f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(k.mode) << " mass " << k.mass);
        TestWorld tw;
        RigidBody* rb = floatingBody(tw, k.mass);
        rb->addForce({10, 0, 0}, k.mode);
        tw.step(2);  // one fixed step
        // The tolerance is a thousandth of the expected speed, since the rows range from 0.1 to 10
        // and one absolute margin would be too loose for the slow ones.
        EXPECT_NEAR(rb->velocity().x, k.expectedSpeed, k.expectedSpeed * 1e-3f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
    }
}

TEST(PhysicsForces, ExplosionFallsOffLinearlyToZeroAtTheRadius) {
    struct Case {
        float surfaceDistance;
        float strength;
        float expectedSpeed;  // impulse mode, mass 1: F (1 - d / R), R = 10
    };
    // At distance 5 and strength 100 the speed is 100 * (1 - 5 / 10) = 50. The row at 12 lies past
    // the radius, where the bare formula would give -20 and pull the ball in; it has to be 0.
    const Case cases[] = {{0.0f, 100.0f, 100.0f}, {5.0f, 100.0f, 50.0f}, {5.0f, 200.0f, 100.0f},
                          {8.0f, 100.0f, 20.0f},  {10.0f, 100.0f, 0.0f}, {12.0f, 100.0f, 0.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "distance " << k.surfaceDistance << " strength " << k.strength);
        TestWorld tw;
        RigidBody* rb = floatingBody(tw, 1.0f);
        // The ball's surface is 0.5 from its centre; the blast is off to the -X side.
        Vector3 center = rb->transform().position() - Vector3{0.5f + k.surfaceDistance, 0, 0};
        // The speed is read with no step in between, so an impulse blast has to change the
        // velocity at once. Distance counts from the nearest surface point, not the centre, or the
        // 0 row would already lose 5 percent.
        rb->addExplosionForce(k.strength, center, 10.0f, 0.0f, ForceMode::Impulse);
        EXPECT_NEAR(rb->velocity().magnitude(), k.expectedSpeed, 0.05f + k.expectedSpeed * 0.01f);
        // At the radius and past it there is no push, so the direction is checked only for rows
        // that expect one. The blast is on the -X side, so away from it means +X.
        if (k.expectedSpeed > 0) {
            EXPECT_GT(rb->velocity().x, 0.0f);
        }
    }
}

// The plank reaches to x = 2 and the blast sits at 2.5, level with its centre. Without the upwards
// modifier of 2 the push would run along the plank through its centre, giving neither lift nor
// spin.
TEST(PhysicsForces, ExplosionUpwardsModifierAndOffCentreSpin) {
    TestWorld tw;
    Entity* e = makeBox(tw, "Plank", {0, 10, 0}, {4, 0.2f, 0.2f});
    auto* rb = e->getComponent<RigidBody>();
    rb->setUseGravity(false);
    // A blast beside one end, lowered: the plank goes up and away and starts turning.
    rb->addExplosionForce(10.0f, {2.5f, 10, 0}, 5.0f, 2.0f, ForceMode::Impulse);
    EXPECT_GT(rb->velocity().y, 0.0f);
    EXPECT_LT(rb->velocity().x, 0.0f);
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
}

// Five bad calls go to one body, each through a different path, and each must leave its own log
// line. The crate must then still fall and rest at 0.5, half its height, which shows that the bad
// values were dropped and that the body went on simulating.
TEST(PhysicsForces, GuardsAgainstNonFiniteValues) {
    TestWorld tw;
    makeGround(tw);
    RigidBody* rb = makeBox(tw, "Crate", {0, 3, 0})->getComponent<RigidBody>();
    float nan = std::nanf("");
    rb->addForce({nan, 0, 0});
    rb->addForce({INFINITY, 0, 0}, ForceMode::Impulse);
    rb->setVelocity({0, nan, 0});
    rb->addExplosionForce(nan, {0, 0, 0}, 5);
    rb->addTorque({0, 0, nan});
    tw.seconds(2.0f);
    EXPECT_TRUE(rb->transform().position().isFinite());
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_GE(tw.log().count("non-finite"), 5);
}

// The scale changes after a first step, so it reaches a body already in the world. The child has a
// collider but no body of its own, so the parent's scale has to be handled for its shape as well.
TEST(PhysicsGuards, ZeroAndHugeScalesAreClamped) {
    for (Vector3 scale : {Vector3{0, 0, 0}, Vector3{1e9f, 1e9f, 1e9f}, Vector3{NAN, 1, 1}}) {
        SCOPED_TRACE(toText(scale));
        TestWorld tw;
        makeGround(tw);
        Entity* e = makeBox(tw, "Crate", {0, 2, 0});
        Entity* child = tw.create("Lid", e);
        child->transform().setLocalPosition({0, 0.6f, 0});
        child->addComponent<BoxCollider>()->setSize({1, 0.2f, 1});
        tw.step();
        e->transform().setLocalScale(scale);
        tw.seconds(1.0f);
        EXPECT_TRUE(e->transform().position().isFinite());
        EXPECT_TRUE(e->getComponent<RigidBody>()->velocity().isFinite());
        EXPECT_TRUE(tw.log().contains("out of range; clamped")) << tw.log().dump();
        RaycastHit hit;
        // Queries must still work after the bad scale. The ray starts at 100,000 and reaches down
        // to -200,000, so it spans even a very large crate; which collider it hits doesn't matter.
        EXPECT_TRUE(Physics::raycast(tw.world(), downRay({0, 1e5f, 0}), 3e5f, hit));
    }
}

TEST(PhysicsGuards, BodyThatFliesOffIsRemovedNotSimulatedForever) {
    TestWorld tw;
    RigidBody* rb = floatingBody(tw, 1.0f);
    // At this speed one fixed step of 0.02 s covers 200,000 units.
    rb->setVelocity({0, 0, 1e7f});
    tw.step(3);
    EXPECT_TRUE(tw.log().contains("too far away; removed")) << tw.log().dump();
    EXPECT_EQ(physicsOf(tw).bodyCount(), 0);
    // The component is still read here: removal takes the body out of the simulation but leaves
    // the entity and its RigidBody in place.
    EXPECT_TRUE(rb->transform().position().isFinite());
}

// Covers both directions of the switch on one body. While kinematic it must hold its height to
// float precision, with no tolerance for a slow sag.
TEST(PhysicsBodies, KinematicSwitchedDynamicFallsAndLands) {
    TestWorld tw;
    makeGround(tw);
    Entity* e = makeBox(tw, "Crate", {0, 4, 0});
    auto* rb = e->getComponent<RigidBody>();
    rb->setKinematic(true);
    tw.seconds(1.0f);
    EXPECT_FLOAT_EQ(e->transform().position().y, 4.0f);
    rb->setKinematic(false);
    // Free fall for 0.3 s drops about 0.44, from 4 to roughly 3.56, so the bound of 3.8 fails if
    // the body stays asleep or frozen after the switch.
    tw.seconds(0.3f);
    EXPECT_LT(e->transform().position().y, 3.8f);
    tw.seconds(3.0f);
    EXPECT_NEAR(e->transform().position().y, 0.5f, 0.05f);
    rb->setKinematic(true);
    // A kinematic body goes where its transform is put and stays there, with gravity no longer
    // acting on it.
    e->transform().setPosition({0, 6, 0});
    tw.seconds(0.5f);
    EXPECT_FLOAT_EQ(e->transform().position().y, 6.0f);
}

TEST(PhysicsBodies, FastThrownBodyDoesNotTunnelThroughAWall) {
    TestWorld tw;
    Entity* wall = tw.create("Wall");
    wall->transform().setPosition({20, 0, 0});
    wall->addComponent<BoxCollider>()->setSize({0.2f, 10, 10});
    Entity* bomb = makeSphere(tw, "Bomb", {0, 0, 0}, 0.15f);
    auto* rb = bomb->getComponent<RigidBody>();
    rb->setUseGravity(false);
    // 500 units a second is 10 units per fixed step against a wall 0.2 thick, so testing only the
    // end positions of steps could miss it. Unhindered, the bomb would reach x = 250; stopping at
    // the wall or bouncing back both pass.
    rb->addForce({500, 0, 0}, ForceMode::VelocityChange);
    tw.seconds(0.5f);
    EXPECT_LT(bomb->transform().position().x, 20.0f);
}

// Deactivating must take the body out of the count and freeze its place; activating must put it
// back and let it fall. Half a second of fall is about 1.2 units, so 9.0 is passed only if gravity
// acts again.
TEST(PhysicsBodies, InactiveEntitiesLeaveTheWorldAndComeBack) {
    TestWorld tw;
    Entity* e = makeBox(tw, "Crate", {0, 10, 0});
    tw.step();
    e->setActive(false);
    tw.seconds(1.0f);
    EXPECT_FLOAT_EQ(e->transform().position().y, 10.0f);
    EXPECT_EQ(physicsOf(tw).bodyCount(), 0);
    e->setActive(true);
    tw.seconds(0.5f);
    EXPECT_LT(e->transform().position().y, 9.0f);
}

TEST(PhysicsBodies, ClonesCopyBodyStateAndJoints) {
    TestWorld tw;
    Entity* root = tw.create("Pendulum");
    root->transform().setPosition({0, 10, 0});
    auto* anchorBody = root->addComponent<RigidBody>();
    anchorBody->setKinematic(true);
    root->addComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    Entity* bob = tw.create("Bob", root);
    bob->transform().setLocalPosition({0, -2, 0});
    auto* bobBody = bob->addComponent<RigidBody>();
    bob->addComponent<SphereCollider>()->setRadius(0.3f);
    auto* hinge = bob->addComponent<HingeJoint>();
    hinge->setConnectedBody(anchorBody);
    // The anchor is in the bob's own space: the bob is at y = 8, so 2 up puts the pivot at the
    // root's position, y = 10.
    hinge->setAnchor({0, 2, 0});  // the pivot sits at the pendulum's top
    tw.step();
    // Set on the running body after a step, so the clone has to take over its current state and
    // not just what it was built with.
    bobBody->setCenterOfMass({0, 0.1f, 0});
    bobBody->setVelocity({0, 0, 3});  // across the hinge axis (X)

    Entity* copy = tw->instantiate(*root, {10, 10, 0}, Quaternion::identity());
    Entity* copyBob = copy->findChild("Bob");
    ASSERT_NE(copyBob, nullptr);
    auto* copyBody = copyBob->getComponent<RigidBody>();
    EXPECT_NEAR(copyBody->velocity().z, 3.0f, 1e-5f);
    EXPECT_NEAR(copyBody->centerOfMass().y, 0.1f, 1e-5f);
    EXPECT_TRUE(copy->getComponent<RigidBody>()->isKinematic());
    // The link has to be remapped within the copied tree. If it still pointed at the original
    // root, the copied bob would be tied to a pivot 10 units away.
    EXPECT_EQ(copyBob->getComponent<HingeJoint>()->connectedBody(),
              copy->getComponent<RigidBody>());

    // A pendulum of length 2 has a period of about 2.8 s, so 0.7 s brings it from the bottom to
    // near the end of its swing, where z is well away from 0.
    tw.seconds(0.7f);  // about a quarter swing
    // Both bobs swing on their own pivots: they stay two units from them.
    EXPECT_NEAR(Vector3::distance(bob->transform().position(), root->transform().position()), 2.0f,
                0.05f);
    EXPECT_NEAR(Vector3::distance(copyBob->transform().position(), copy->transform().position()),
                2.0f, 0.05f);
    EXPECT_GT(std::fabs(copyBob->transform().position().z), 0.1f);
    EXPECT_NEAR(copyBob->transform().position().x, 10.0f, 0.01f)
        << "the hinge keeps it in its plane";

    // Destroying the clone must not take the original's joint or anchor body with it, so the
    // original is measured again afterwards.
    tw->destroy(copy);
    tw.step();
    EXPECT_NEAR(Vector3::distance(bob->transform().position(), root->transform().position()), 2.0f,
                0.05f);
}

// Each way of touching a sleeping body must wake it, including a plain transform change that
// doesn't go through the RigidBody. The whole pile must be asleep first, or the later wake checks
// would prove nothing.
TEST(PhysicsBodies, PilesComeToRestAndForcesWakeThem) {
    struct Case {
        const char* name;
        std::function<void(RigidBody&)> touch;
    };
    const Case cases[] = {
        {"impulse",
         [](RigidBody& rb) {
             rb.addForce({0, 50, 0}, ForceMode::Impulse);
         }},
        {"blast",
         [](RigidBody& rb) {
             rb.addExplosionForce(200, rb.transform().position() + Vector3{0.5f, -0.5f, 0}, 5);
         }},
        {"moved by a tool",
         [](RigidBody& rb) {
             rb.transform().setPosition(rb.transform().position() + Vector3{0, 3, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        makeGround(tw);
        std::vector<RigidBody*> bodies;
        // Crates and balls alternate, 1.1 apart in height so none overlap at the start, with small
        // sideways shifts so they tumble into a heap. Body 0 is the lowest crate.
        for (int i = 0; i < 20; ++i) {
            Entity* e = (i % 2) ? makeSphere(tw, "Ball", {(i % 4) * 0.3f, 1.0f + i * 1.1f, 0})
                                : makeBox(tw, "Crate", {(i % 3) * 0.4f, 1.0f + i * 1.1f, 0.2f});
            bodies.push_back(e->getComponent<RigidBody>());
        }
        tw.seconds(10.0f);
        EXPECT_EQ(physicsOf(tw).awakeBodyCount(), 0);
        // Taken before the touch, so the 3 units of the direct move count towards the distance
        // checked at the end.
        Vector3 before = bodies[0]->transform().position();
        k.touch(*bodies[0]);
        tw.step(2);  // two frames hold at least one fixed step
        EXPECT_FALSE(bodies[0]->isSleeping());
        EXPECT_GT(physicsOf(tw).awakeBodyCount(), 0);
        tw.step(5);
        EXPECT_GT(Vector3::distance(bodies[0]->transform().position(), before), 0.05f);
    }
}

// The two unit boxes overlap by half. If contacts between joined bodies were kept, the recorder
// would have hits and the solver would push the lower arm away while the joint pulled it back.
TEST(PhysicsBodies, JointLinkedBodiesDoNotCollide) {
    TestWorld tw;
    Entity* a = makeBox(tw, "UpperArm", {0, 10, 0});
    a->getComponent<RigidBody>()->setKinematic(true);
    Entity* b = makeBox(tw, "LowerArm", {0, 9.5f, 0});  // overlapping its partner
    auto* joint = b->addComponent<ConeTwistJoint>();
    joint->setConnectedBody(a->getComponent<RigidBody>());
    auto* log = b->addComponent<ReportRecorder>();
    tw.seconds(1.0f);
    EXPECT_TRUE(log->hits.empty());
    EXPECT_NEAR(b->transform().position().y, 9.5f, 0.05f) << "the joint holds it where it was made";
}

// Joints that can hold nothing load with a warning naming the file and the joint's place in
// it; the bodies fall as if the joint were not there, and the game says nothing more.
TEST(PhysicsBodies, AJointWithoutABodyOrToItsOwnBodyIsReportedAtLoad) {
    struct Case {
        const char* name;
        const char* hinge;  // the jointed entity's components
        const char* warning;
    };
    // The index in each warning is the joint's place in its entity's component list: 0 when it
    // stands alone, 2 after the collider and the body. The first row also refers to an entity that
    // comes later in the file, so references have to resolve after all entities are read.
    const Case cases[] = {
        {"no body", R"([{"type": "HingeJoint", "connectedBody": "other"}])",
         "scenes/test_scene.json: $.entities[1].components[0]: the joint on \"Hinge\" is on an "
         "entity without a body; it holds nothing"},
        {"to itself",
         R"([{"type": "BoxCollider"}, {"type": "RigidBody"},
             {"type": "HingeJoint", "connectedBody": "hinge"}])",
         "scenes/test_scene.json: $.entities[1].components[2]: the joint on \"Hinge\" connects "
         "its entity's body to itself; it holds nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        std::string errors;
        ASSERT_TRUE(tw.loadSceneText(std::string(R"({"name": "t", "entities": [
            {"name": "Ground", "transform": {"scale": [20, 1, 20]},
             "components": [{"type": "BoxCollider"}]},
            {"id": "hinge", "name": "Hinge", "transform": {"position": [0, 3, 0]},
             "components": )") + c.hinge +
                                         R"(},
            {"id": "other", "name": "Other", "transform": {"position": [3, 3, 0]},
             "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})",
                                     &errors))
            << errors;
        EXPECT_EQ(tw.log().count(c.warning), 1) << tw.log().dump();
        tw.seconds(1.0f);
        Entity* other = tw->scene().find("Other");
        // The ground is one unit thick around y = 0, so its top is at 0.5 and a unit box rests at
        // 1.0. The fall of 2 units takes about 0.64 s, within the second simulated.
        EXPECT_NEAR(other->transform().position().y, 1.0f, 0.05f) << "nothing holds it up";
        EXPECT_EQ(tw.log().count("holds nothing"), 1) << "said once, at load";
    }
}

// A busy run: bodies dropped, pushed and deleted all the while, on a heap that never settles.
uint64_t runBusyScene() {
    TestWorld tw;
    makeGround(tw);
    std::vector<Entity*> live;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 4 == 0 && frame < 400) {
            // Positions come from the frame number alone, with no random source, so a run can be
            // repeated exactly. Frame 12 gives x = 5 * 0.6 - 2 = 1, y = 4 + 2 * 0.5 = 5, z = 0.
            Vector3 p{(frame % 7) * 0.6f - 2.0f, 4.0f + (frame % 5) * 0.5f, (frame % 3) * 0.7f};
            live.push_back(frame % 8 ? makeBox(tw, "Crate", p) : makeSphere(tw, "Ball", p));
        }
        if (frame % 10 == 9 && live.size() > 5) {
            // Older ones go from the middle of the list, so removals reorder what stays.
            size_t at = live.size() / 2;
            tw->destroy(live[at]);
            // Erased as soon as it is destroyed, so no dead pointer stays in the list. The middle
            // index is at least 3 here, so the front entry, which the blasts below use, is never
            // the one removed.
            live.erase(live.begin() + static_cast<long>(at));
        }
        if (frame % 60 == 30)
            live.front()->getComponent<RigidBody>()->addExplosionForce(300, {0, 0, 0}, 6);
        tw.step();
    }
    return physicsOf(tw).stateHash();
}

// The hashes must match exactly, with no tolerance. The heap differs between the two runs, so any
// solving order that depends on memory addresses would show up here.
TEST(PhysicsBodies, SameScriptTwiceSameState) {
    uint64_t first = runBusyScene();
    EXPECT_EQ(first, runBusyScene());
}

}  // namespace
}  // namespace sb::test

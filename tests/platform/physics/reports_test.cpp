/*
 * Runs small physics scenes and checks what the collision and trigger reports say and whom they
 * reach. Each test builds its own TestWorld, puts a ReportRecorder on the entities it watches,
 * lets time run with seconds or step, and then reads the hits and triggers the recorder gathered.
 * A recorder has to be in place before the first contact it should count. The last test acts
 * inside the report handler instead and destroys one of the two entities that met.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace sb::test {
namespace {

TEST(PhysicsReports, CollisionEnterOnceWithThePreImpactRelativeVelocity) {
    TestWorld tw;
    Entity* ground = makeGround(tw);
    auto* groundLog = ground->addComponent<ReportRecorder>();
    Entity* crate = makeBox(tw, "Crate", {0, 5.5f, 0});
    auto* crateLog = crate->addComponent<ReportRecorder>();
    crateLog->setEnabled(false);  // reports reach disabled components too

    // The 5 m fall takes about 1.0 s, so the crate then lies on the ground for some two seconds in
    // which no second report may come.
    tw.seconds(3.0f);
    ASSERT_EQ(crateLog->hits.size(), 1u) << "once per collider pair, however long it rests";
    ASSERT_EQ(groundLog->hits.size(), 1u);
    const Collision& c = crateLog->hits[0];
    EXPECT_EQ(c.entity, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, ground->getComponent<BoxCollider>());
    // The crate's lower face starts 5.5 - 0.5 = 5 m above the ground, so v = sqrt(2gh) gives about
    // 9.9 m/s. A velocity read after the solver has stopped the crate would be far below that.
    float expected = std::sqrt(2.0f * 9.81f * 5.0f);
    EXPECT_NEAR(c.relativeVelocity.magnitude(), expected, 0.5f);
    EXPECT_GT(c.relativeVelocity.y, 0.0f) << "the ground, seen from the falling crate, comes up";
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.1f);
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "normals point from the other collider to this one";

    // Both sides describe the same impact, so the ground's velocity and normal are the crate's
    // with the sign turned.
    const Collision& g = groundLog->hits[0];
    EXPECT_EQ(g.entity, crate);
    EXPECT_EQ(g.rigidbody, crate->getComponent<RigidBody>());
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
    EXPECT_LT(g.contacts[0].normal.y, -0.9f);
}

// The solver slows a fast body in the step before its contact begins; the report must still
// carry the speed it arrived with.
TEST(PhysicsReports, FastImpactsReportTheSpeedTheyArrivedWith) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 velocity;
        bool gravity;
        float expected;
    };
    const Case cases[] = {
        {"dropped from 20 m", {0, 20.5f, 0}, {}, true, std::sqrt(2.0f * 9.81f * 20.0f)},
        {"dropped from 40 m", {0, 40.5f, 0}, {}, true, std::sqrt(2.0f * 9.81f * 40.0f)},
        {"thrown at a wall at 30 m/s", {-10, 3, 0}, {30, 0, 0}, false, 30.0f},
        {"thrown at a wall at 60 m/s", {-10, 3, 0}, {60, 0, 0}, false, 60.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        makeGround(tw);
        Entity* wall = tw.create("Wall");
        // The wall's near face is at x = 2 - 1 = 1. The dropped balls come down at x 0 and pass
        // clear of it, so one scene serves the drops and the throws.
        wall->transform().setPosition({2, 3, 0});
        wall->addComponent<BoxCollider>()->setSize({2, 6, 6});
        Entity* ball = makeSphere(tw, "Ball", k.start);
        auto* rb = ball->getComponent<RigidBody>();
        // Without gravity a thrown ball keeps its speed and its height of 3 m until it meets the
        // wall.
        rb->setUseGravity(k.gravity);
        rb->setVelocity(k.velocity);
        auto* log = ball->addComponent<ReportRecorder>();
        // Long enough for the slowest case: a 40 m drop lands after about 2.9 s.
        tw.seconds(4.0f);
        ASSERT_FALSE(log->hits.empty());
        // One fixed step of gravity either way is all the play there is.
        EXPECT_NEAR(log->hits[0].relativeVelocity.magnitude(), k.expected, 0.25f);
    }
}

TEST(PhysicsReports, ChildColliderReportsReachItsEntityAndTheBodyEntity) {
    TestWorld tw;
    makeGround(tw);
    Entity* cart = tw.create("Cart");
    cart->transform().setPosition({0, 3, 0});
    // The cart has the body but no collider, the wheels have colliders but no body, so what the
    // wheels touch counts as a contact of the cart too.
    cart->addComponent<RigidBody>();
    auto* cartLog = cart->addComponent<ReportRecorder>();
    Entity* wheelA = tw.create("WheelA", cart);
    wheelA->transform().setLocalPosition({-1, 0, 0});
    wheelA->addComponent<SphereCollider>();
    auto* aLog = wheelA->addComponent<ReportRecorder>();
    Entity* wheelB = tw.create("WheelB", cart);
    wheelB->transform().setLocalPosition({1, 0, 0});
    wheelB->addComponent<SphereCollider>();
    auto* bLog = wheelB->addComponent<ReportRecorder>();

    tw.seconds(2.0f);
    EXPECT_EQ(aLog->hits.size(), 1u);
    EXPECT_EQ(bLog->hits.size(), 1u);
    EXPECT_EQ(cartLog->hits.size(), 2u) << "one per touching child collider";
}

TEST(PhysicsReports, TriggerEnterWithAKinematicMover) {
    TestWorld tw;
    Entity* zone = tw.create("Zone");
    zone->transform().setPosition({5, 0, 0});
    zone->addComponent<BoxCollider>()->setTrigger(true);
    auto* zoneLog = zone->addComponent<ReportRecorder>();
    Entity* mover = makeBox(tw, "Mover", {0, 0, 0});
    mover->getComponent<RigidBody>()->setKinematic(true);
    auto* moverLog = mover->addComponent<ReportRecorder>();

    // Moves the entity, not the body, by 0.1 m a frame: from x 0 through the zone at 5 and out to
    // 11.9. The overlap lasts for many frames yet counts once on either side.
    for (int i = 0; i < 120; ++i) {
        mover->transform().setPosition({i * 0.1f, 0, 0});
        tw.step();
    }
    ASSERT_EQ(zoneLog->triggers.size(), 1u);
    EXPECT_EQ(zoneLog->triggers[0].get(), mover->getComponent<BoxCollider>());
    ASSERT_EQ(moverLog->triggers.size(), 1u);
    EXPECT_EQ(moverLog->triggers[0].get(), zone->getComponent<BoxCollider>());
    EXPECT_TRUE(zoneLog->hits.empty());
    EXPECT_NEAR(mover->transform().position().x, 11.9f, 1e-4f)
        << "kinematic bodies follow their entity";
}

TEST(PhysicsReports, TriggerOnABodyMovesWithItAndWakesWhatItMeets) {
    TestWorld tw;
    makeGround(tw);
    Entity* sleeper = makeBox(tw, "Sleeper", {4, 0.5f, 0});
    auto* sleeperLog = sleeper->addComponent<ReportRecorder>();
    // The crate has to fall asleep first, or the trigger would meet a body that is awake anyway.
    tw.seconds(4.0f);
    ASSERT_TRUE(sleeper->getComponent<RigidBody>()->isSleeping());

    Entity* sweeper = tw.create("Sweeper");
    sweeper->transform().setPosition({0, 0.5f, 0});
    auto* rb = sweeper->addComponent<RigidBody>();
    rb->setUseGravity(false);
    // The trigger sits on a child, so it moves only because the parent's body carries it. With
    // gravity off the pair glides level at the crate's height.
    Entity* field = tw.create("Field", sweeper);
    auto* fieldBox = field->addComponent<SphereCollider>();
    fieldBox->setTrigger(true);
    rb->setVelocity({5, 0, 0});
    // At 5 m/s this covers about 5 m, which takes the field past the crate at x 4.
    tw.seconds(1.0f);
    ASSERT_EQ(sleeperLog->triggers.size(), 1u);
    EXPECT_EQ(sleeperLog->triggers[0].get(), fieldBox);
    // The crate's contact with the ground may be among the hits, so only the sweeper is ruled out.
    for (const Collision& c : sleeperLog->hits)
        EXPECT_NE(c.entity, sweeper) << "triggers push nothing";
    EXPECT_GT(sweeper->transform().position().x, 3.0f);
}

TEST(PhysicsReports, HandlersMayDestroyEitherSide) {
    struct Case {
        const char* name;
        bool destroySelf;
    };
    for (Case k : {Case{"own entity", true}, Case{"the other entity", false}}) {
        SCOPED_TRACE(k.name);
        TestWorld tw;
        Entity* ground = makeGround(tw);
        auto* groundLog = ground->addComponent<ReportRecorder>();
        Entity* mine = makeBox(tw, "Mine", {0, 2, 0});
        auto* log = mine->addComponent<ReportRecorder>();
        // The Ref turns false once the entity is gone, which the raw pointer can't show.
        Ref<Entity> mineRef = mine;
        // Counted here: the recorders themselves go with their entities.
        int mineHeard = 0, groundHeard = 0;
        groundLog->onHit = [&](ReportRecorder&, const Collision&) { ++groundHeard; };
        log->onHit = [&](ReportRecorder& self, const Collision& c) {
            ++mineHeard;
            // Destroys an entity while its contact is still being reported, either the one that
            // owns this recorder or the one it hit.
            self.world().destroy(k.destroySelf ? &self.entity() : c.entity);
        };
        tw.seconds(2.0f);
        EXPECT_EQ(mineHeard, 1);
        if (k.destroySelf) {
            EXPECT_FALSE(mineRef) << "destroyed at the end of the frame";
            EXPECT_EQ(groundHeard, 1) << "the other side still hears of it";
        } else {
            ASSERT_TRUE(mineRef);
            // With the ground in place the box would rest at y 0.5, so a height below -1 shows
            // that nothing holds it any more.
            EXPECT_LT(mine->transform().position().y, -1.0f) << "the ground went, the box falls on";
        }
        // Steps on after the removal, so that a body or contact left behind in the physics would
        // still come into play.
        tw.step(10);
    }
}

}  // namespace
}  // namespace sb::test

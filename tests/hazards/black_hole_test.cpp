/*
 * Runs a black hole through its cycle: a scan lists entities it may drag, each pull moves a listed
 * body towards the centre, and touching the trigger destroys a body with an effect and a sound.
 * Most tests place boxes around a hole at the origin, let the world step so that they are in it,
 * then either call the scan or pull by hand on a disabled hole or let an enabled one work by
 * itself. Results are read from the captured list, the bodies' motion and the log.
 */
#include "hazards/BlackHole.h"
#include "hazards/BlackHole_Ctrl.h"
#include "hazards/hazard_fixture.h"
#include "platform/core/text_form.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"

namespace sb::test {
namespace {

// Log texts matched by the tests. The first says "Number of objects in the black hole's list at
// the start" and opens a scan; the second says "Number of objects to add" and must be absent when
// a scan has nothing to add.
const char* kOpening = "Количество объектов в листе черной дыры в начале ";
const char* kToAdd = "Количество объектов на добавление ";

class BlackHoleTest : public HazardTest {
protected:
    // A black hole at the origin with a swallowing sphere of radius 0.5, switched off so that
    // a test runs its scan and pulls by hand unless it switches it on.
    BlackHole* makeHole(bool enabled, float power = 1.0f, int max = 10) {
        Entity* e = tw.create("Hole");
        auto* trigger = e->addComponent<SphereCollider>();
        trigger->setRadius(0.5f);
        trigger->setTrigger(true);
        e->addComponent<AudioSource>();
        auto* hole = e->addComponent<BlackHole>();
        hole->power = power;
        hole->BH_objectsToMagnet_max = max;
        hole->ps_swallow = effect("Swallow");
        hole->sound_swallow = clip("blackhole_swallow");
        // Switched before the world steps again, because an enabled hole scans by itself on its
        // first step. A disabled one does not, so a test that scans once by hand finds one opening
        // line in the log.
        hole->setEnabled(enabled);
        return hole;
    }
    // Counts entries, not entities: the list may hold the same entity several times, so the result
    // can exceed 1.
    int listed(const BlackHole& hole, const Entity* e) {
        int n = 0;
        for (const auto& r : hole.capturedObjects())
            if (r.get() == e) ++n;
        return n;
    }
};

TEST_F(BlackHoleTest, TheScanAdmitsOnlyEntitiesWhoseOwnTraitsAllowDragging) {
    ground();
    Entity* open = box("Open", {2, 0.5f, 0});
    Entity* closed = box("Closed", {-2, 0.5f, 0});
    closed->getComponent<obj_rates>()->Can_be_dragged_byBlackHole = false;
    Entity* bare = box("Bare", {0, 0.5f, 2}, false);
    // Traits on the root only do not count: the black hole looks at the met entity.
    Entity* root = tw.create("Composite");
    root->addComponent<obj_rates>();
    box("Part", {0, 0.5f, -2}, false, true, root);
    Entity* far = box("Far", {20, 0.5f, 0});
    tw.step(1);
    auto* hole = makeHole(true, 1.0f, 4);
    tw.step(1);
    EXPECT_EQ(tw.log().count(kOpening), 1);
    // Most picks meet something else, so a scan often gives up early: scan on.
    for (int i = 0; i < 30; ++i)
        hole->do_ScanArea();
    ASSERT_FALSE(hole->capturedObjects().empty());
    // Open may fill several of the four places, so the entries are compared one by one. This also
    // rules out Part, which the sum below leaves out.
    for (const auto& r : hole->capturedObjects())
        EXPECT_EQ(r.get(), open) << r->name();
    EXPECT_EQ(listed(*hole, closed) + listed(*hole, bare) + listed(*hole, far), 0);
}

TEST_F(BlackHoleTest, AScanWithNothingToTakeOrAFullListWritesOnlyItsOpeningLine) {
    ground();
    Entity* closed = box("Closed", {2, 0.5f, 0});
    closed->getComponent<obj_rates>()->Can_be_dragged_byBlackHole = false;
    auto* hole = makeHole(false);
    tw.step(1);
    hole->do_ScanArea();
    EXPECT_TRUE(hole->capturedObjects().empty());
    EXPECT_EQ(tw.log().count(kOpening), 1);
    EXPECT_EQ(tw.log().count(kToAdd), 0);

    box("Open", {-2, 0.5f, 0});
    tw.step(1);
    // With room for one entry, the first catch fills the list. The scan is repeated because a
    // single one may pick nothing suitable.
    hole->BH_objectsToMagnet_max = 1;
    tw.log().clear();
    for (int i = 0; i < 20 && hole->capturedObjects().empty(); ++i)
        hole->do_ScanArea();
    ASSERT_EQ(hole->capturedObjects().size(), 1u);
    // Cleared again so that the counts below cover just the scan made with a full list.
    tw.log().clear();
    hole->do_ScanArea();
    EXPECT_EQ(tw.log().count(kOpening), 1);
    EXPECT_EQ(tw.log().count(kToAdd), 0);
    EXPECT_EQ(hole->capturedObjects().size(), 1u);
}

TEST_F(BlackHoleTest, OneScanMayListTheSameEntityTwice) {
    // Only the hole's own trigger and one body to pick from.
    Entity* only = box("Only", {3, 0, 0}, true, false);
    auto* hole = makeHole(false, 1.0f, 3);
    tw.step(1);
    hole->do_ScanArea();
    EXPECT_GE(listed(*hole, only), 2) << tw.log().dump();
}

TEST_F(BlackHoleTest, ThePullIsZeroAtTheEdgeAndGrowsTowardsTheCentre) {
    struct Case {
        Vector3 at;
        float multiplier;
    };
    const Case cases[] = {
        {{8, 0, 0}, 1.0f}, {{-4, 0, 0}, 1.0f}, {{0, 0, 4}, 2.5f}, {{0, 0, -2}, 1.0f}};
    const float power = 1000.0f;
    auto* hole = makeHole(false, power);
    std::vector<Entity*> bodies;
    for (const Case& c : cases) {
        bodies.push_back(box("Body", c.at, true, false));
        bodies.back()->getComponent<obj_rates>()->BH_force_multiplier = c.multiplier;
    }
    tw.step(1);
    float frameTime = tw->time().deltaTime();
    // Each body is pulled once by hand. The result is false even at d = 8, where the force is
    // zero, so a body right on the edge still counts as within reach.
    for (Entity* e : bodies)
        EXPECT_FALSE(hole->MagnetObject(*e));
    tw.step(3);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Case& c = cases[i];
        float d = c.at.magnitude();
        // A continuous force acts over one fixed step on a body of mass 1.
        float speed = power * (8.0f - d) * 0.3f * frameTime * c.multiplier * 0.02f;
        Vector3 v = bodies[i]->getComponent<RigidBody>()->velocity();
        SCOPED_TRACE(toText(c.at));
        EXPECT_NEAR(v.magnitude(), speed, 1e-3f);
        // Towards the centre, or not at all at the edge.
        EXPECT_GE(Vector3::dot(v, c.at * -1.0f), 0.0f);
    }
}

TEST_F(BlackHoleTest, PullsItsCatchInAndSwallowsItWithEffectAndSoundEvenWithSoundOff) {
    staticSettingsHolder::Change_SoundStatus();
    ASSERT_FALSE(staticSettingsHolder::Get_SoundStatus());
    Ref<Entity> crate = box("Crate", {5, 0, 0}, true, false);
    auto* hole = makeHole(true, 40.0f);
    tw.step(1);
    // The crate may be listed more than once, so its count is compared with the size of the list
    // instead of with 1.
    ASSERT_EQ(listed(*hole, crate.get()), static_cast<int>(hole->capturedObjects().size()));
    float startDistance = 5.0f;
    tw.seconds(0.5f);
    ASSERT_TRUE(alive(crate));
    EXPECT_LT(crate->transform().position().x, startDistance);
    for (int i = 0; i < 600 && alive(crate); ++i)
        tw.step(1);
    EXPECT_FALSE(alive(crate)) << "swallowed on touching the trigger";
    EXPECT_EQ(count("Swallow"), 1);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "sounds/blackhole_swallow.wav");
    // The crate's entries can outlive it; two more steps must be enough for the hole to drop them.
    tw.step(2);
    EXPECT_TRUE(hole->capturedObjects().empty());
}

TEST_F(BlackHoleTest, SwallowsAnyBodyButLeavesShapesWithoutABodyOfTheirOwn) {
    auto* hole = makeHole(true);
    Ref<Entity> closed = box("Closed", {0, 3, 0}, false);
    closed->getComponent<RigidBody>()->setVelocity({0, -5, 0});
    // A shape on a child of a body: the child itself has no body, so it is not swallowed.
    Ref<Entity> carrier = box("Carrier", {3, 3, 0}, false, false);
    Entity* arm = tw.create("Arm", carrier.get());
    // Puts the arm at x = 3 - 3 = 0, in line with the trigger, while the carrier's own box spans x
    // = 2.5 to 3.5 and stays clear of the 0.5 radius.
    arm->transform().setLocalPosition({-3, 0, 0});
    arm->addComponent<BoxCollider>();
    carrier->getComponent<RigidBody>()->setVelocity({0, -5, 0});
    tw.seconds(1.0f);
    EXPECT_FALSE(alive(closed));
    EXPECT_TRUE(alive(carrier));
    EXPECT_EQ(count("Swallow"), 1);
    (void)hole;
}

TEST_F(BlackHoleTest, EntriesThatLeaveTheSphereOrDieElsewhereAreDropped) {
    Ref<Entity> runner = box("Runner", {3, 0, 0}, true, false);
    Ref<Entity> doomed = box("Doomed", {-3, 0, 0}, true, false);
    // Zero power keeps both boxes where they are, so an entry can go only because of what the test
    // does to its entity.
    auto* hole = makeHole(false, 0.0f);
    tw.step(1);
    for (int i = 0;
         i < 30 && (listed(*hole, runner.get()) == 0 || listed(*hole, doomed.get()) == 0); ++i)
        hole->do_ScanArea();
    ASSERT_GT(listed(*hole, runner.get()), 0);
    ASSERT_GT(listed(*hole, doomed.get()), 0);
    // 9 m is beyond the 8 m reach, yet the runner stays alive: its entry must go for distance, the
    // doomed box's because its reference has become null.
    runner->transform().setPosition({9, 0, 0});
    tw->destroy(doomed.get());
    tw.step(1);
    hole->setEnabled(true);
    size_t before = hole->capturedObjects().size();
    // Each pass ends at the first entry it drops.
    for (int i = 0; i < 40; ++i)
        tw.step(1);
    EXPECT_EQ(listed(*hole, runner.get()), 0);
    EXPECT_LT(hole->capturedObjects().size(), before);
    for (const auto& r : hole->capturedObjects())
        EXPECT_TRUE(r.get() != nullptr);
    // The logged texts say "Pull not carried out, because the game object equals null" and
    // "Removed an object from the list", each followed by the name of the hole's entity.
    EXPECT_GE(tw.log().count("Притяжение не выполнено, ибо геймобъект равен null Hole"), 1);
    EXPECT_GE(tw.log().count("Удалил объект из листа Hole"), 1);
}

TEST_F(BlackHoleTest, TheControllerRescansEveryStepTime) {
    auto* hole = makeHole(true, 0.0f);
    Entity* ctrlEntity = tw.create("Ctrl");
    auto* ctrl = ctrlEntity->addComponent<BlackHole_Ctrl>();
    ctrl->BH = hole;
    tw.step(1);
    EXPECT_EQ(tw.log().count(kOpening), 1);
    Entity* late = box("Late", {2, 0, 0}, true, false);
    // The rescan is due about 4 s after the start: none by 3.9 s, one by 4.1 s, and another by 8.1
    // s. The first opening line is the enabled hole's own scan.
    tw.seconds(3.9f);
    EXPECT_EQ(tw.log().count(kOpening), 1);
    EXPECT_EQ(listed(*hole, late), 0);
    tw.seconds(0.2f);
    EXPECT_EQ(tw.log().count(kOpening), 2);
    EXPECT_GT(listed(*hole, late), 0);
    tw.seconds(4.0f);
    EXPECT_EQ(tw.log().count(kOpening), 3);
}

// Built by hand because box() adds a RigidBody in any case. The collider and traits are enough to
// be listed, and being skipped by the pull does not remove the entry.
TEST_F(BlackHoleTest, AnAdmittedEntityWithoutABodyIsSkippedNotPulled) {
    Entity* ghost = tw.create("Ghost");
    ghost->transform().setPosition({2, 0, 0});
    ghost->addComponent<BoxCollider>();
    ghost->addComponent<obj_rates>();
    auto* hole = makeHole(true);
    tw.step(5);
    EXPECT_GT(listed(*hole, ghost), 0);
    EXPECT_TRUE(tw.log().contains("Ghost has no RigidBody; not pulled"));
}

}  // namespace
}  // namespace sb::test

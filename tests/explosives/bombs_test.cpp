/*
 * Exercises the bombs, mine, gas tank and rocket, mostly from their templates, to check what sets
 * each off and what remains afterwards. Triggers such as timers, hits and trigger entries arm or
 * fire a blast, which pushes bodies, leaves an effect and leads to the removal of the spent bomb.
 * Where an exact speed matters, a made-up collision is handed straight to the component; other
 * tests let physics produce the hit. Waits are written in frames of 1/16 s, often as 16 * seconds.
 */
#include <gtest/gtest.h>

#include "explosives/Explode_simple.h"
#include "explosives/action_Explosion.h"
#include "explosives/bomb_Exp01.h"
#include "explosives/bomb_Exp02.h"
#include "explosives/bomb_gasBaloon_hole.h"
#include "explosives/item_Bomb.h"
#include "explosives/item_landmine.h"
#include "explosives/obj_SelfDestroyer.h"
#include "explosives/rocket_fly.h"
#include "explosives_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "state/staticSettingsHolder.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

using BombTest = ExplosivesTest;

// Fills in the relative velocity alone, along y, so the fuses can be fed an exact speed without a
// fall.
Collision hitAt(float speed) {
    Collision c;
    c.relativeVelocity = {0.0f, speed, 0.0f};
    return c;
}

TEST_F(BombTest, TimedBombHissesOnlyWithSoundAndGoesOffAfterFourSeconds) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        if (!soundOn) staticSettingsHolder::Change_SoundStatus();
        size_t before = played().size();
        Entity* b = spawn("templates/bombs/timed_bomb.json", {0, 0, 0});
        frames(3);  // the creation step came in the first: 0.125 s since
        EXPECT_EQ(played().size(), before);
        frames(1);
        // The hiss comes a little after creation: silent after three frames, heard after the
        // fourth, and never in the round with the sound off.
        ASSERT_EQ(played().size(), before + (soundOn ? 1 : 0));
        if (soundOn) {
            EXPECT_EQ(played().back().clip, "sounds/bomb_fuse.wav");
        }
        auto* bomb = b->getComponent<item_Bomb>();
        frames(59);
        EXPECT_FALSE(bomb->Exploaded);
        frames(1);  // 64 frames of 1/16 s: 4 s on the dot
        EXPECT_EQ(count("BlastMedium"), 1);
        EXPECT_EQ(count("TimedBomb"), 0) << "gone in the frame of its blast";
        // The effect outlives the bomb, and the next round again expects exactly one.
        tw->destroy(tw->scene().find("BlastMedium"));
        frames(1);
    }
}

TEST_F(BombTest, ImpactFusesNeedAHitStrictlyAboveTheirBorder) {
    struct Case {
        float speed;
        bool triggers;
    };
    // The border is 15 and the comparison strict: 15 itself does nothing, 15.01 triggers.
    for (Case c : {Case{0, false}, Case{14.9f, false}, Case{15, false}, Case{15.01f, true}}) {
        SCOPED_TRACE(c.speed);
        Entity* e = tw.create("Fuse");
        auto* x = e->addComponent<action_Explosion>();
        x->setEnabled(false);
        auto* fuse = e->addComponent<bomb_Exp01>();
        fuse->explosion = x;
        auto* balloon = e->addComponent<bomb_gasBaloon_hole>();
        balloon->setEnabled(false);  // reports reach switched-off components too
        fuse->setEnabled(false);
        fuse->onCollisionEnter(hitAt(c.speed));
        // The sign is turned round for the balloon, which shows that the size of the velocity
        // counts and not its direction.
        balloon->onCollisionEnter(hitAt(-c.speed));
        EXPECT_EQ(fuse->triggered(), c.triggers);
        EXPECT_EQ(balloon->venting(), c.triggers);
        EXPECT_EQ(x->enabled(), c.triggers);
        tw->destroy(e);
        frames(1);
    }
}

// A real fall: the impact bomb dropped from 2 m hits at about 6.3 m/s.
TEST_F(BombTest, ADroppedImpactBombGoesOffOnlyAboveItsBorder) {
    for (float border : {5.0f, 7.5f}) {
        SCOPED_TRACE(border);
        Entity* b = spawn("templates/bombs/impact_bomb.json", {0, 2, 0});
        b->getComponent<bomb_Exp01>()->velocityBorder = border;
        // The fall takes about 0.64 s, some ten frames, so 24 leave time for the blast.
        frames(24);
        EXPECT_EQ(b->getComponent<action_Explosion>()->exploded(), border < 6.0f);
        tw->destroy(b);
        frames(1);
    }
}

// A fast fall: from 20 m the bomb lands at about 19.6 m/s, and the fuse must see that speed,
// not what is left of it after the step in which the bomb met the ground.
TEST_F(BombTest, AFastFallReportsItsFullImpactSpeedToTheFuse) {
    for (float border : {17.0f, 21.0f}) {
        SCOPED_TRACE(border);
        Entity* b = spawn("templates/bombs/impact_bomb.json", {0, 20, 0});
        b->getComponent<bomb_Exp01>()->velocityBorder = border;
        // The spent bomb may remove itself while the loop runs. The Ref then tests false, where a
        // plain pointer would dangle, so it is tested again after each frame.
        Ref<action_Explosion> x = b->getComponent<action_Explosion>();
        bool exploded = false;
        // Two seconds of fall, then a little while on the ground; a spent bomb removes itself.
        for (int i = 0; i < 150 && x && !exploded; ++i) {
            frames(1);
            exploded = x && x->exploded();
        }
        // The two borders lie on either side of the landing speed: 17 must fire, and 21 must not.
        EXPECT_EQ(exploded, border < 19.0f);
        if (x) tw->destroy(&x->entity());
        frames(1);
    }
}

TEST_F(BombTest, ImpactOrTimerWhicheverComesFirstTriggersOnce) {
    Entity* e = spawn("templates/bombs/big_bomb.json", {0, 0, 0});
    auto* fuse = e->getComponent<bomb_Exp01>();
    auto* x = e->getComponent<action_Explosion>();
    // With no explosion linked, each arming leaves a log line and nothing else, so counting the
    // lines counts the armings.
    fuse->explosion = nullptr;  // watch the fuse alone: it says when it would arm
    frames(1);
    fuse->onCollisionEnter(hitAt(30));
    EXPECT_TRUE(fuse->triggered());
    EXPECT_EQ(tw.log().count("bomb_Exp01 on BigBomb: no explosion set"), 1);
    Ref<Entity> keep = e;
    // Seven seconds outlast the fuse's own timer of six, so a second arming by the timer would
    // show as a second line.
    frames(16 * 7);
    ASSERT_TRUE(keep.get()) << tw.log().dump();
    EXPECT_EQ(tw.log().count("no explosion set"), 1) << "neither the timer nor a hit again";
    fuse->onCollisionEnter(hitAt(30));
    EXPECT_EQ(tw.log().count("no explosion set"), 1);
    EXPECT_FALSE(x->exploded());

    // A fuse switched off on its template still fires on impact, while its timer waits.
    Entity* other = spawn("templates/bombs/big_bomb.json", {10, 0, 0});
    auto* f2 = other->getComponent<bomb_Exp01>();
    f2->setEnabled(false);
    frames(16 * 7);
    EXPECT_FALSE(f2->triggered());
    EXPECT_EQ(f2->Timer, 6.0f);
    // The same call that a real collision makes; the fuse is still switched off at this point.
    f2->onCollisionEnter(hitAt(30));
    EXPECT_TRUE(f2->triggered());
}

TEST_F(BombTest, TwoThingsEnteringAMineInOneStepSetItOffTwice) {
    spawn("templates/bombs/landmine.json", {0, 0, 0});
    // Both boxes start at the same height and equally far from the middle, so they reach the mine
    // in the same step. The 0.2 m gap between them keeps them from touching.
    Entity* a = makeBox(tw, "A", {-0.25f, 0.8f, 0}, {0.3f, 0.3f, 0.3f});
    Entity* b = makeBox(tw, "B", {0.25f, 0.8f, 0}, {0.3f, 0.3f, 0.3f});
    b->setTag("dude");
    // Stops in the frame of the blast, so the single frame run further down is the one in which
    // the pushes act.
    for (int f = 0; f < 16 && tw.log().count("Boom!") == 0; ++f)
        frames(1);
    EXPECT_EQ(tw.log().count("вызов OnTriggerEnter у мины"), 2);
    EXPECT_EQ(tw.log().count("Boom!"), 2);
    // Only one box carries the tag, but each of the two blasts finds it.
    EXPECT_EQ(tw.log().count("Найден чувак по тэгу"), 2) << "each blast announces the dude";
    EXPECT_EQ(count("BlastMine"), 2);
    frames(1);  // the pushes act in the next physics step
    EXPECT_EQ(count("Landmine"), 0);
    // Same distance, same mass: sideways, the ragdoll part takes six times the push.
    float ax = a->getComponent<RigidBody>()->velocity().x;
    // Only x is compared, since falling adds to y. The boxes fly apart, hence the minus sign in
    // the ratio.
    float bx = b->getComponent<RigidBody>()->velocity().x;
    EXPECT_LT(ax, 0.0f);
    EXPECT_NEAR(bx / -ax, 6.0f, 0.1f);
}

TEST_F(BombTest, TheTwoStageBombReleasesItsBombletsThatThenGoOff) {
    Entity* b = spawn("templates/bombs/cluster_bomb.json", {0, 0, 0});
    // Gathered while the bomblets still hang under the bomb, so the later checks do not depend on
    // where they sit in the hierarchy.
    std::vector<Entity*> bomblets;
    for (Entity* c : b->children())
        if (c->name() == "Bomblet") bomblets.push_back(c);
    ASSERT_EQ(bomblets.size(), 4u);
    // One frame short of three seconds: the bomblets must still be held, with their bodies
    // kinematic and their colliders off. Two frames later they are free.
    frames(16 * 3 - 1);
    for (Entity* m : bomblets) {
        EXPECT_TRUE(m->getComponent<RigidBody>()->isKinematic());
        EXPECT_FALSE(m->getComponent<SphereCollider>()->enabled());
    }
    frames(2);
    EXPECT_FALSE(b->findChild("Casing")->activeSelf());
    for (Entity* m : bomblets) {
        EXPECT_FALSE(m->getComponent<RigidBody>()->isKinematic());
        EXPECT_TRUE(m->getComponent<SphereCollider>()->enabled());
        EXPECT_TRUE(m->getComponent<bomb_Exp01>()->enabled());
    }
    EXPECT_TRUE(b->getComponent<action_Explosion>()->exploded());
    frames(8);
    for (Entity* m : bomblets) {
        Vector3 out = m->transform().position() - b->transform().position();
        // Height is left out of the distance, so a bomblet that merely drops does not pass.
        EXPECT_GT(Vector3(out.x, 0, out.z).magnitude(), 0.8f) << "thrown outwards by the casing";
    }
    frames(16 * 2);
    for (Entity* m : bomblets)
        EXPECT_TRUE(m->getComponent<action_Explosion>()->exploded());
    frames(16 * 5);
    EXPECT_EQ(count("ClusterBomb"), 0);
    EXPECT_EQ(count("Bomblet"), 0);
}

TEST_F(BombTest, APuncturedGasTankVentsOnAfterItsBlastUntilItIsGone) {
    Entity* t = spawn("templates/bombs/gas_tank.json", {0, 1.5f, 0});
    // At 20 m/s the 1.5 m to the ground take little more than one frame, so three are enough for
    // the hit.
    t->getComponent<RigidBody>()->setVelocity({0, -20, 0});
    auto* vent = t->getComponent<bomb_gasBaloon_hole>();
    frames(3);
    ASSERT_TRUE(vent->venting()) << "a real hit on the ground, faster than its border";
    EXPECT_TRUE(t->findChild("Hole/VentFire")->activeSelf());
    frames(16 * 2);
    ASSERT_TRUE(t->getComponent<action_Explosion>()->exploded());
    // Gravity off and clear of the ground: whatever moves it now is its own vent.
    auto* body = t->getComponent<RigidBody>();
    t->transform().setPosition({0, 5, 0});
    body->setUseGravity(false);
    body->setKinematic(false);
    // From rest and without gravity, the speed measured after half a second can come only from the
    // vent.
    body->setVelocity({});
    frames(8);
    EXPECT_GT(body->velocity().magnitude(), 1.0f);
    frames(16 * 3);
    EXPECT_EQ(count("GasTank"), 0) << "the self-destroyer ends the venting";
}

TEST_F(BombTest, RocketsFlyThroughRocketsAndGoOffOnAnythingElse) {
    struct Counter : Component {
        int hits = 0;
        void Hit() { ++hits; }
        static void reflect(TypeBuilder<Counter>& b) { b.operation("Hit", &Counter::Hit); }
    };
    // Called for its side effect: the type has to be known before the callback below can refer to
    // it by name.
    typeInfoOf<Counter>();
    Entity* counterEntity = tw.create("Counter");
    auto* counter = counterEntity->addComponent<Counter>();

    Entity* r = spawn("templates/bombs/rocket.json", {0, 0, 0});
    auto* fly = r->getComponent<rocket_fly>();
    // Drops the template's own callbacks, which would blow the rocket up at the first wall and end
    // the flight before the second.
    fly->OnExplosion = {};
    fly->OnExplosion.add(counterEntity, typeInfoOf<Counter>().name, "Hit");
    Entity* friendRocket = tw.create("Parked");
    friendRocket->setTag("rocket");
    friendRocket->transform().setPosition({0, 0.5f, 3});
    friendRocket->addComponent<BoxCollider>()->setSize({1, 1, 0.3f});
    for (float z : {6.0f, 9.0f}) {
        Entity* wall = tw.create("Wall");
        wall->transform().setPosition({0, 0.5f, z});
        wall->addComponent<BoxCollider>()->setSize({3, 3, 0.3f});
    }
    frames(4);  // 0.25 s at 14 m/s: past the parked rocket, short of the first wall
    EXPECT_EQ(counter->hits, 0);
    EXPECT_NEAR(r->transform().position().z, 3.5f, 0.3f);
    // Twelve frames in all at 14 m/s make 10.5 m, beyond both walls at 6 and 9.
    frames(8);
    EXPECT_EQ(counter->hits, 2) << "every further touch of another tag raises it again";
    EXPECT_GT(r->transform().position().z, 9.0f) << "it flies on: the callbacks decide";
}

TEST_F(BombTest, TheRocketTemplateBlowsUpOnTheGroundAndIsGone) {
    // Pitched 30 degrees down from 3 m, the rocket covers about 6 m of path and lands near z =
    // 5.2, short of the box at z = 7. At 14 m/s that takes about 0.43 s of the one second given.
    spawn("templates/bombs/rocket.json", {0, 3, 0}, Quaternion::euler(30, 0, 0));
    Entity* box = target("Box", {0, 0.3f, 7});
    frames(16);
    EXPECT_EQ(count("Rocket"), 0);
    EXPECT_EQ(count("BlastMedium"), 1);
    EXPECT_GT(speed(box), 0.5f);
}

TEST_F(BombTest, AnUntouchedRocketIsRemovedAfterItsLifetime) {
    // Aimed steeply upwards so that it meets nothing and only its lifetime can end it.
    Entity* r = spawn("templates/bombs/rocket.json", {0, 3, 0}, Quaternion::euler(-60, 0, 0));
    EXPECT_EQ(r->getComponent<obj_SelfDestroyer>()->Timer, 12.0f);
    frames(16 * 12 + 2);
    EXPECT_EQ(count("Rocket"), 0);
}

TEST_F(BombTest, MissingPartsSkipTheirStepWithADebugLine) {
    Entity* two = tw.create("Stage");
    // 0.1 s is over within the three frames run below, so the stage fires by itself, while the
    // other two are set off by hand.
    two->addComponent<bomb_Exp02>()->Timer = 0.1f;
    Entity* gas = tw.create("Balloon");
    auto* vent = gas->addComponent<bomb_gasBaloon_hole>();
    Entity* simple = tw.create("Simple");
    auto* blast = simple->addComponent<Explode_simple>();
    frames(3);
    vent->onCollisionEnter(hitAt(50));
    blast->Explode();
    frames(3);
    for (const char* line : {"bomb_Exp02 on Stage: no action_Explosion, arming the blast skipped",
                             "bomb_gasBaloon_hole on Balloon: no action_Explosion",
                             "bomb_gasBaloon_hole on Balloon: no RigidBody, venting skipped",
                             "no holePoint set, venting skipped",
                             "Explode_simple on Simple: no effect template, the effect skipped"})
        EXPECT_TRUE(tw.log().contains(line)) << line << "\n" << tw.log().dump();
    // The missing effect does not hold up the removal of the entity.
    EXPECT_EQ(count("Simple"), 0);
}

}  // namespace
}  // namespace sb::test

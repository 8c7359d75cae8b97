/*
 * Runs small scenes frame by frame and reads what a blast of action_Explosion leaves behind:
 * velocities, played clips, log lines and the entities still present. Most tests build a bomb by
 * hand, set its fuse fields before the next frame and then step the scene. The blast comes in one
 * frame and its push shows as velocity in the next, so two frames are the usual wait for an
 * instant bomb. Loops that reuse one scene destroy the box and the bomb of each round, which keeps
 * old ones out of the next blast.
 */
#include <gtest/gtest.h>

#include "explosives/action_Explosion.h"
#include "explosives/effectExplosion.h"
#include "explosives/obj_SelfDestroyer.h"
#include "explosives_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "state/staticSettingsHolder.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

class ExplosionTest : public ExplosivesTest {
protected:
    // A bomb entity as the templates build it: audio source, self-destroyer, explosion.
    action_Explosion* bomb(Vector3 at, bool enabled = true) {
        Entity* e = tw.create("Bomb");
        e->transform().setPosition(at);
        e->addComponent<AudioSource>();
        e->addComponent<obj_SelfDestroyer>();
        auto* x = e->addComponent<action_Explosion>();
        x->ExplosionEffect = tpl("templates/bombs/effects/blast_small.json");
        x->ExpSound = clip("explosion_small");
        // Passing false gives a test time to set the timer and run frames before the countdown may
        // start.
        x->setEnabled(enabled);
        return x;
    }
};

// Four boxes at the same distance around the bomb, each a different kind of target.
TEST_F(ExplosionTest, TheBlastPushesOncePerColliderOnABodysOwnEntity) {
    Entity* plain = target("Plain", {2, 3, 0});
    Entity* dude = target("Dude", {-2, 3, 0}, "dude");
    Entity* twice = target("Twice", {0, 3, 2});
    twice->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    Entity* childOnly = tw.create("ChildOnly");
    childOnly->transform().setPosition({0, 3, -2});
    childOnly->addComponent<RigidBody>()->setUseGravity(false);
    tw.create("Shape", childOnly)->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    Entity* frozen = target("Frozen", {0, 5, 0});
    frozen->getComponent<RigidBody>()->setKinematic(true);

    auto* x = bomb({0, 3, 0});
    x->explodeInstantly = true;
    x->rbToSwitchOff = {frozen->getComponent<RigidBody>()};
    // The body is dynamic again before the first frame, so the kinematic state checked below can
    // only come from the blast working through rbToSwitchOff.
    frozen->getComponent<RigidBody>()->setKinematic(false);
    frames(2);

    ASSERT_TRUE(x->exploded());
    // Every target stands 2 m from the centre, so distance drops out of the ratios and they show
    // just the effect of the tag and of the number of colliders.
    float base = speed(plain);
    EXPECT_GT(base, 0.5f);
    EXPECT_NEAR(speed(dude) / base, 3.5f, 0.05f) << "ragdoll parts are pushed harder";
    EXPECT_NEAR(speed(twice) / base, 2.0f, 0.05f) << "two colliders, two impulses";
    EXPECT_EQ(speed(childOnly), 0.0f) << "a collider on a child without a body moves nothing";
    EXPECT_TRUE(frozen->getComponent<RigidBody>()->isKinematic());
    expectNear(frozen->transform().position(), {0, 5, 0});
    EXPECT_GT(plain->getComponent<RigidBody>()->velocity().x, 0.0f) << "away from the centre";
    EXPECT_LT(dude->getComponent<RigidBody>()->velocity().x, 0.0f);
}

TEST_F(ExplosionTest, ThePushFollowsTheExplosionPowerSetting) {
    struct Case {
        int level;
        float factor;  // against level 2
    };
    float base = 0.0f;
    // Level 2 has to run first, because base is measured in that round and the later rows are
    // compared with it. The factor is level / 2: level 1 halves the push, 4 doubles it, 0 removes
    // it.
    for (Case c : {Case{2, 1.0f}, Case{1, 0.5f}, Case{4, 2.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.level);
        staticSettingsHolder::Explosion_power = c.level;
        Entity* box = target("Box", {2, 3, 0});
        auto* x = bomb({0, 3, 0});
        x->explodeInstantly = true;
        frames(2);
        if (c.level == 2) base = speed(box);
        // The margin is 1% of base rather than of the expected speed, otherwise the level 0 row
        // would have no margin at all.
        EXPECT_NEAR(speed(box), base * c.factor, 0.01f * base);
        tw->destroy(&box->root());
        tw->destroy(&x->entity());
        frames(1);
    }
    EXPECT_GT(base, 0.0f);
    EXPECT_GE(count("BlastSmall"), 4) << "the effect comes even when nothing is pushed";
}

TEST_F(ExplosionTest, CountdownFiresAtOrBelowZeroOnceAndOnlyWhileSwitchedOn) {
    struct Case {
        float timer;
        bool instantly;
        int firesOnFrame;  // counted from the first frame after it is switched on
    };
    // A frame is 1/16 s. A timer of 0.25 reaches exactly 0 on the fourth frame and fires there;
    // 0.3 still has 0.05 left then and fires on the fifth, at about -0.0125. The row with 100
    // shows that explodeInstantly does not wait for the timer.
    for (Case c : {Case{100, true, 1}, Case{0, false, 1}, Case{-1, false, 1}, Case{0.25f, false, 4},
                   Case{0.3f, false, 5}}) {
        SCOPED_TRACE(c.timer);
        auto* x = bomb({0, 20, 0}, false);
        x->timer = c.timer;
        x->explodeInstantly = c.instantly;
        frames(3);
        EXPECT_EQ(x->timer, c.timer) << "switched off, it does not count";
        x->setEnabled(true);
        // Stays 0 if no blast comes within ten frames, which matches no row and fails the check.
        int firedOn = 0;
        for (int f = 1; f <= 10 && !firedOn; ++f) {
            frames(1);
            if (x->exploded()) firedOn = f;
        }
        EXPECT_EQ(firedOn, c.firesOnFrame);
        float left = x->timer;
        frames(3);
        EXPECT_EQ(x->timer, left) << "a spent explosion neither counts nor fires again";
        // Even a timer that starts at 0 loses one step before it fires, so it ends at -0.0625 and
        // not at 0.
        if (c.timer <= 0) {
            EXPECT_LT(x->timer, 0.0f) << "the negative remainder is kept";
        }
        tw->destroy(&x->entity());
        frames(1);
    }
}

TEST_F(ExplosionTest, EffectSoundSwitchOffsAndRemovalFollowTheBlast) {
    Entity* box = target("Box", {1.5f, 3, 0});
    auto* x = bomb({0, 3, 0});
    // Half a second is eight frames. The test runs one and then eight more, so the ninth already
    // shows the push.
    x->timer = 0.5f;
    x->spawnDiffCoords = true;
    x->diffCoords = {0, 4, 0};
    Entity* casing = tw.create("Casing", &x->entity());
    auto* mesh = casing->addComponent<MeshRenderer>();
    x->meshesToSwitchOff = {mesh};
    x->otherToSwitchOff = {casing};
    auto* destroyer = x->entity().getComponent<obj_SelfDestroyer>();
    destroyer->Timer = 1.0f;
    frames(1);
    EXPECT_FALSE(destroyer->enabled()) << "the removal waits for the blast";

    frames(8);
    ASSERT_TRUE(x->exploded());
    Entity* effect = tw->scene().find("BlastSmall");
    ASSERT_TRUE(effect);
    expectNear(effect->transform().position(), {0, 7, 0});
    EXPECT_GT(box->getComponent<RigidBody>()->velocity().x, 0.0f)
        << "the push comes from the bomb, not from the offset effect";
    // Box and bomb are both at y = 3 and the effect at y = 7, so a push from the effect would
    // drive the box downwards.
    EXPECT_LT(std::abs(box->getComponent<RigidBody>()->velocity().y), 0.5f);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_FALSE(casing->activeSelf());
    ASSERT_EQ(played().size(), 2u);  // the bomb's own crack, then the effect's bang
    EXPECT_EQ(played()[0].clip, "sounds/explosion_small.wav");
    EXPECT_EQ(played()[0].source, "Bomb");

    // The bomb goes a second after its blast; the effect, its smoke and its scorch mark
    // live on for its own 25 s.
    frames(17);
    EXPECT_EQ(count("Bomb"), 0);
    EXPECT_EQ(count("BlastSmall"), 1);
    // These 392 frames are 24.5 s; with the frames already run since the blast they pass the 25 s
    // of the effect.
    frames(24 * 16 + 8);
    EXPECT_EQ(count("BlastSmall"), 0);
}

TEST_F(ExplosionTest, WithTheSoundSwitchOffNothingPlaysAndThePushIsTheSame) {
    float pushed[2];
    for (int off = 0; off < 2; ++off) {
        // Flipped for the second round only. The list of played clips grows over both rounds, so
        // the total of 2 is the crack and the bang of the first.
        if (off) staticSettingsHolder::Change_SoundStatus();
        Entity* box = target("Box", {2, 3, 0});
        auto* x = bomb({0, 3, 0});
        x->explodeInstantly = true;
        frames(2);
        pushed[off] = speed(box);
        tw->destroy(box);
        tw->destroy(&x->entity());
        frames(1);
    }
    EXPECT_EQ(played().size(), 2u) << "only the run with the sound on was heard";
    EXPECT_FLOAT_EQ(pushed[0], pushed[1]);
}

TEST_F(ExplosionTest, EffectLifetimeIsFixedOrDrawnFromItsRange) {
    Entity* fixed = tw.create("Fixed");
    fixed->addComponent<effectExplosion>()->TimeBeforeDestroy = 1.0f;
    Entity* drawn = tw.create("Drawn");
    auto* d = drawn->addComponent<effectExplosion>();
    d->useRandomTime = true;
    d->t_random_min = 2.0f;
    d->t_random_max = 2.5f;
    // One second is 16 frames, checked at 15 and at 17. The drawn time of 2 to 2.5 s falls on
    // frames 32 to 40, checked at 31 and at 41, so the test holds for whatever value is drawn.
    frames(15);
    EXPECT_EQ(count("Fixed"), 1);
    frames(2);
    EXPECT_EQ(count("Fixed"), 0);
    frames(14);
    EXPECT_EQ(count("Drawn"), 1);
    frames(10);
    EXPECT_EQ(count("Drawn"), 0);
}

TEST_F(ExplosionTest, AMissingSelfDestroyerOrAudioSourceSkipsOnlyThatStep) {
    Entity* e = tw.create("Bare");
    e->transform().setPosition({0, 3, 0});
    auto* x = e->addComponent<action_Explosion>();
    x->explodeInstantly = true;
    Entity* box = target("Box", {2, 3, 0});
    frames(2);
    EXPECT_TRUE(x->exploded());
    EXPECT_GT(speed(box), 0.0f);
    EXPECT_TRUE(tw.log().contains("action_Explosion on Bare: no AudioSource, the bang skipped"));
    EXPECT_TRUE(tw.log().contains("no obj_SelfDestroyer, the spent bomb's removal skipped"));
    EXPECT_TRUE(tw.log().contains("no effect template, the effect skipped"));
}

}  // namespace
}  // namespace sb::test

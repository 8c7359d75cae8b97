/*
 * Checks which events make the sound components play, by reading the playback records that the
 * audio module keeps. Entities are built in code, each with an audio source beside the component
 * under test. Collision components are driven by calling onCollisionEnter with a made-up speed,
 * while Sound_items_hit watches a rigid body and so needs world steps between velocity changes.
 * Creation sounds need only the steps after the entity is made. The sound switch is static state
 * that the last test flips before it creates anything and flips again near its end.
 */
#include <set>

#include <gtest/gtest.h>

#include "audio/Sound_cartPush.h"
#include "audio/Sound_explosion_play.h"
#include "audio/Sound_items_hit.h"
#include "audio/Sound_items_hit_v2.h"
#include "audio/Sound_items_hit_v2_oneSound.h"
#include "audio/Sound_spawn_items.h"
#include "audio/startSound_player.h"
#include "interaction/sandbox_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"

namespace sb::test {
namespace {

// The members are public because the configure callbacks call clip through a SoundTest reference,
// which protected access from a derived test class would not allow.
class SoundTest : public ::testing::Test {
public:
    TestWorld tw;

    const std::vector<PlaybackRecord>& played() { return tw->module<Audio>()->recorded(); }
    Asset<AudioClip> clip(const std::string& name) {
        return tw->assets().get<AudioClip>("sounds/" + name + ".wav");
    }
    // An entity with an audio source and the component T, started.
    template <class T>
    T* make(const std::string& name, void (*configure)(T&, SoundTest&) = nullptr) {
        // The clips are set by configure before the caller's next world step, so a component that
        // plays at its start already has them. The callback is a plain function pointer, so the
        // lambdas passed in cannot capture; they get the fixture as an argument instead.
        Entity* e = tw.create(name);
        e->addComponent<AudioSource>();
        T* c = e->addComponent<T>();
        if (configure) configure(*c, *this);
        return c;
    }
    // Only the y part is set, so the length of the relative velocity equals the given speed.
    static Collision hitAt(float speed) {
        Collision c;
        c.relativeVelocity = {0.0f, -speed, 0.0f};
        return c;
    }
};

TEST_F(SoundTest, CollisionSoundsNeedASpeedStrictlyAboveTheBorder) {
    auto* many = make<Sound_items_hit_v2>(
        "Many", [](Sound_items_hit_v2& c, SoundTest& t) { c.audClips = {t.clip("hit_wood_1")}; });
    auto* one = make<Sound_items_hit_v2_oneSound>(
        "One",
        [](Sound_items_hit_v2_oneSound& c, SoundTest& t) { c.audClip = t.clip("hit_metal_1"); });
    tw.step(1);
    // The border is 10 and does not count itself: 10.0 stays silent, while 10.01 below plays once
    // on each component.
    for (float speed : {0.0f, 9.9f, 10.0f}) {
        many->onCollisionEnter(hitAt(speed));
        one->onCollisionEnter(hitAt(speed));
    }
    EXPECT_TRUE(played().empty());
    many->onCollisionEnter(hitAt(10.01f));
    one->onCollisionEnter(hitAt(10.01f));
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[0].clip, "sounds/hit_wood_1.wav");
    EXPECT_EQ(played()[0].source, "Many");
    EXPECT_EQ(played()[1].clip, "sounds/hit_metal_1.wav");
    EXPECT_EQ(played()[1].source, "One");
}

TEST_F(SoundTest, RandomListsDrawEveryEntry) {
    auto* hit = make<Sound_items_hit_v2>("Hit", [](Sound_items_hit_v2& c, SoundTest& t) {
        c.audClips = {t.clip("hit_wood_1"), t.clip("hit_wood_2"), t.clip("hit_wood_3")};
    });
    tw.step(1);
    std::set<std::string> heard;
    // With an even draw, the chance that one of the three clips stays unheard in 60 hits is about
    // 3 x (2/3)^60, less than one in ten billion.
    for (int i = 0; i < 60; ++i)
        hit->onCollisionEnter(hitAt(20.0f));
    for (const auto& p : played())
        heard.insert(p.clip);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SoundTest, SpeedJumpSoundsOnTheFirstTickWhenAlreadyFastAndOnSuddenChangesOnly) {
    Entity* e = tw.create("Falling");
    auto* rb = e->addComponent<RigidBody>();
    // Without gravity the velocity changes only where the test sets it, so each step sees exactly
    // the jump that is meant.
    rb->setUseGravity(false);
    e->addComponent<AudioSource>();
    auto* hit = e->addComponent<Sound_items_hit>();
    hit->audClips = {clip("hit_wood_1")};
    // The speed before the first tick counts as 0, so this is a jump of 12 and sounds. Going from
    // 12 to 2 later is a change of exactly 10 and stays silent; from 2 to 12.5 it is 10.5 and
    // sounds again.
    rb->setVelocity({0.0f, 0.0f, 12.0f});
    tw.step(1);
    EXPECT_EQ(played().size(), 1u);
    EXPECT_NEAR(hit->rb_velocity_current, 12.0f, 1e-3f);
    // A change exactly at the border is not enough.
    rb->setVelocity({0.0f, 0.0f, 2.0f});
    tw.step(1);
    EXPECT_EQ(played().size(), 1u);
    rb->setVelocity({0.0f, 0.0f, 12.5f});
    tw.step(1);
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(SoundTest, AFallingBodySoundsOnlyWhenItHitsTheGround) {
    Entity* ground = tw.create("Ground");
    // The box is 1 high and centred at -0.5, which puts its top face at height 0.
    ground->transform().setPosition({0.0f, -0.5f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    Entity* e = tw.create("Ball");
    e->transform().setPosition({0.0f, 20.0f, 0.0f});
    e->addComponent<SphereCollider>();
    e->addComponent<RigidBody>();
    e->addComponent<AudioSource>();
    auto* hit = e->addComponent<Sound_items_hit>();
    hit->audClips = {clip("hit_wood_1")};
    float fastest = 0.0f;
    // The loop ends at the first sound, or after 180 frames if there is none. A top speed above 15
    // together with a low final position shows that passing 10 gradually in the fall made no
    // sound; only the sudden stop did.
    for (int i = 0; i < 180 && played().empty(); ++i) {
        tw.step(1);
        fastest = std::max(fastest, hit->rb_velocity_current);
    }
    ASSERT_EQ(played().size(), 1u);
    EXPECT_GT(fastest, 15.0f);
    EXPECT_LT(e->transform().position().y, 1.0f);
}

TEST_F(SoundTest, CreationSoundsPlayOnceAndTheCartOnEachPush) {
    make<Sound_spawn_items>(
        "Spawned", [](Sound_spawn_items& c, SoundTest& t) { c.audClip = t.clip("spawn_pop"); });
    make<startSound_player>(
        "Started", [](startSound_player& c, SoundTest& t) { c.audClip = t.clip("teleport"); });
    make<Sound_explosion_play>("Boom", [](Sound_explosion_play& c, SoundTest& t) {
        c.boomSounds = {t.clip("explosion_2")};
    });
    auto* cart = make<Sound_cartPush>(
        "Cart", [](Sound_cartPush& c, SoundTest& t) { c.cartPush = t.clip("cart_push"); });
    // Thirty frames leave room for a repeat, so exactly three records mean one for each creation
    // sound. The cart adds none until it is pushed, and its two pushes then bring the count to 5.
    tw.step(30);
    ASSERT_EQ(played().size(), 3u);
    EXPECT_EQ(played()[0].clip, "sounds/spawn_pop.wav");
    EXPECT_EQ(played()[1].clip, "sounds/teleport.wav");
    EXPECT_EQ(played()[2].clip, "sounds/explosion_2.wav");
    cart->Play_cartPush();
    cart->Play_cartPush();
    EXPECT_EQ(played().size(), 5u);
}

TEST_F(SoundTest, WithTheSoundSwitchOffNothingPlaysNotEvenLater) {
    // This call is a toggle, so it has to come before the components start, and the same call
    // further down turns sound back on.
    staticSettingsHolder::Change_SoundStatus();
    auto* hitV2 = make<Sound_items_hit_v2>(
        "HitV2", [](Sound_items_hit_v2& c, SoundTest& t) { c.audClips = {t.clip("hit_wood_1")}; });
    auto* one = make<Sound_items_hit_v2_oneSound>(
        "One",
        [](Sound_items_hit_v2_oneSound& c, SoundTest& t) { c.audClip = t.clip("hit_metal_1"); });
    auto* cart = make<Sound_cartPush>(
        "Cart", [](Sound_cartPush& c, SoundTest& t) { c.cartPush = t.clip("cart_push"); });
    make<Sound_spawn_items>(
        "Spawned", [](Sound_spawn_items& c, SoundTest& t) { c.audClip = t.clip("spawn_pop"); });
    make<startSound_player>(
        "Started", [](startSound_player& c, SoundTest& t) { c.audClip = t.clip("teleport"); });
    make<Sound_explosion_play>("Boom", [](Sound_explosion_play& c, SoundTest& t) {
        c.boomSounds = {t.clip("explosion_1")};
    });
    Entity* moving = tw.create("Moving");
    auto* rb = moving->addComponent<RigidBody>();
    rb->setUseGravity(false);
    // A jump from 0 to 30 is far above the border, so only the switch can keep this component
    // silent.
    rb->setVelocity({0.0f, 0.0f, 30.0f});
    moving->addComponent<AudioSource>();
    auto* speed = moving->addComponent<Sound_items_hit>();
    speed->audClips = {clip("hit_wood_2")};
    tw.step(1);
    hitV2->onCollisionEnter(hitAt(50.0f));
    one->onCollisionEnter(hitAt(50.0f));
    cart->Play_cartPush();
    EXPECT_TRUE(played().empty());
    // Speeds are still tracked while silent.
    EXPECT_NEAR(speed->rb_velocity_lastFrame, 30.0f, 1e-3f);

    // Switching sound back on does not bring back the creation sounds.
    staticSettingsHolder::Change_SoundStatus();
    // The extra ticks give a creation sound that was merely postponed the chance to show up.
    tw.step(10);
    EXPECT_TRUE(played().empty());
}

}  // namespace
}  // namespace sb::test

/*
 * Checks the hazards that remove or break things: toxic water, breakable objects, the border below
 * the map and the timed destroyer. Objects made of a root and a part with separate bodies show how
 * far a removal spreads, and whether a missing trait is looked up on the root. Most tests let
 * bodies fall and then look at what is still alive, while the breakable object is also given
 * made-up collisions of an exact speed. Entities that may be destroyed are held through Ref, so
 * that they can still be asked about afterwards.
 */
#include "hazards/border_control.h"
#include "hazards/container_destroyer.h"
#include "hazards/ent_water_toxic.h"
#include "hazards/ent_water_toxic_v2.h"
#include "hazards/hazard_fixture.h"
#include "hazards/obj_damageble.h"
#include "platform/physics/collision.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"

namespace sb::test {
namespace {

// A composite object: a root body with a traits component (unless `traits` is false) and
// a child part with a body of its own, hanging 1 m below.
struct Composite {
    // Held as Ref because the tests ask about both after the water may have destroyed them; a raw
    // pointer would dangle.
    Ref<Entity> root, part;
};

class ToxicWaterTest : public HazardTest {
protected:
    // A pool surface at y = 0 (a solid 10 x 1 x 10 box).
    template <class Water>
    Water* makePool() {
        Entity* pool = tw.create("Pool");
        pool->transform().setPosition({0, -0.5f, 0});
        // The box is solid, not a trigger, so a body that the water spares comes to rest on top
        // instead of falling through.
        pool->addComponent<BoxCollider>()->setSize({10, 1, 10});
        auto* w = pool->addComponent<Water>();
        w->effectPrefab = effect("Splash");
        w->effectSound = {clip("splash_1"), clip("splash_2")};
        return w;
    }
    // The traits go on the root only and the part never has any, so a decision about the part has
    // to come from its root. The part's centre is 1.5 m lower, so it touches the water first.
    Composite composite(const std::string& name, Vector3 at, bool traits) {
        Entity* root = box(name, at, traits);
        Entity* part = box(name + "Part", at + Vector3{0, -1.5f, 0}, false, true, root);
        return {root, part};
    }
};

TEST_F(ToxicWaterTest, DevoursTheWholeObjectWithASplashHeardEvenWithSoundOff) {
    // This flips the setting, so the test relies on sound being on when it starts.
    staticSettingsHolder::Change_SoundStatus();
    makePool<ent_water_toxic>();
    // A ragdoll-like pair: the part that touches first takes its root along.
    Composite c = composite("Dude", {0, 3, 0}, false);
    c.part->setTag("dude");
    // Waits for at most 120 steps and ends as soon as the root is gone, so a failure shows up in
    // the checks below instead of as an endless loop.
    for (int i = 0; i < 120 && alive(c.root); ++i)
        tw.step(1);
    EXPECT_FALSE(alive(c.root));
    EXPECT_FALSE(alive(c.part));
    EXPECT_GE(count("Splash"), 1);
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played()[0].source, "") << "played at a point of its own";
    EXPECT_NEAR(played()[0].position.y, 0.0f, 0.3f) << "at the contact";
}

TEST_F(ToxicWaterTest, TheSecondKindAsksTheTraitsWithRootFallback) {
    // The three pairs stand apart on the 10 x 10 pool, so each meets the water by itself and none
    // lands on another.
    makePool<ent_water_toxic_v2>();
    Composite allowed = composite("Allowed", {-3, 3, -3}, true);
    Composite forbidden = composite("Forbidden", {3, 3, -3}, true);
    forbidden.root->getComponent<obj_rates>()->Can_be_toxic_devoured = false;
    Composite bare = composite("Bare", {0, 3, 3}, false);
    tw.seconds(2.0f);
    EXPECT_FALSE(alive(allowed.root)) << "the part has no traits; its root's allow it";
    EXPECT_TRUE(alive(forbidden.root));
    // No traits on the part or on the root counts as a refusal for this kind.
    EXPECT_TRUE(alive(bare.root));
    EXPECT_TRUE(alive(bare.part));
    // Left floating on the surface, untouched.
    EXPECT_GT(bare.part->transform().position().y, 0.0f);
}

// The same two set-ups that the second kind spares, a root that forbids it and no traits at all,
// are both devoured here.
TEST_F(ToxicWaterTest, TheFirstKindDevoursEvenWhatTheTraitsForbid) {
    makePool<ent_water_toxic>();
    Composite forbidden = composite("Forbidden", {0, 3, 0}, true);
    forbidden.root->getComponent<obj_rates>()->Can_be_toxic_devoured = false;
    Composite bare = composite("Bare", {3, 3, 3}, false);
    tw.seconds(2.0f);
    EXPECT_FALSE(alive(forbidden.root));
    EXPECT_FALSE(alive(bare.root));
}

// The body goes at once, as it must; what the player sees is a copy of its shape sinking
// into the water and turning green for a moment, with no body of its own.
TEST_F(ToxicWaterTest, ADevouredBodyIsSeenSinkingThenGone) {
    makePool<ent_water_toxic>();
    Entity* crate = box("Crate", {0, 2, 0});
    crate->addComponent<MeshRenderer>()->color = {1, 0, 0, 1};
    Ref<Entity> ref = crate;
    // Leaving the loop in the step that removes the crate matters: the ghost's height is read
    // right after, while it has hardly begun to sink.
    for (int i = 0; i < 120 && alive(ref); ++i)
        tw.step(1);
    ASSERT_FALSE(alive(ref));
    Entity* ghost = tw->scene().find("VanishGhost");
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(ghost->children().size(), 1u);
    auto* look = ghost->children()[0]->getComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(ghost->children()[0]->getComponent<RigidBody>(), nullptr);
    float startY = ghost->transform().position().y;
    tw.seconds(1.0f);
    EXPECT_LT(ghost->transform().position().y, startY - 0.5f) << "sinking";
    // The crate began as pure red, with green at 0, so green above red means the colour has moved
    // well away from the start.
    EXPECT_GT(look->color.g, look->color.r) << "turning green";
    Ref<Entity> ghostRef = ghost;
    // Together with the second above this makes 1.6 s, so the ghost has to last longer than 1 s
    // and be gone by 1.6 s.
    tw.seconds(0.6f);
    EXPECT_FALSE(alive(ghostRef));
}

TEST_F(ToxicWaterTest, MissingSplashSettingsAreSkippedButTheBodyStillGoes) {
    auto* w = makePool<ent_water_toxic>();
    // Both settings are emptied after the pool is built. Each one missing is logged, and neither
    // may stop the removal.
    w->effectPrefab = {};
    w->effectSound.clear();
    Ref<Entity> crate = box("Crate", {0, 2, 0});
    tw.seconds(1.5f);
    EXPECT_FALSE(alive(crate));
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(tw.log().contains("no effectSound"));
    EXPECT_TRUE(tw.log().contains("no effectPrefab"));
}

class BreakableTest : public HazardTest {
protected:
    // A 1 m breakable box with a mesh renderer, three stage materials, a part hidden and a
    // part shown on breaking, and one clip in each sound list.
    obj_damageble* makeBreakable(Vector3 at, int materials = 3, bool clips = true) {
        // The material files have to be written before the assets are asked for them below.
        for (int i = 0; i < 3; ++i)
            tw.writeAsset("materials/stage" + std::to_string(i) + ".json",
                          R"({"color": [1, 1, 1]})");
        Entity* e = box("Vase", at);
        e->addComponent<AudioSource>();
        auto* r = e->addComponent<MeshRenderer>();
        r->material = tw->assets().get<Material>("materials/stage0.json");
        Entity* lid = tw.create("Lid", e);
        Entity* shards = tw.create("Shards", e);
        shards->setActive(false);
        auto* d = e->addComponent<obj_damageble>();
        // With materials = 1 only stage 0 has an entry, which is how a test gets an object with no
        // material for its later stages.
        for (int i = 0; i < materials; ++i)
            d->texStudies.push_back(
                tw->assets().get<Material>("materials/stage" + std::to_string(i) + ".json"));
        if (clips) {
            d->sound_hit = {clip("hit_wood_1")};
            d->sound_study2 = {clip("glass_break")};
        }
        d->ps_explosion = effect("Burst");
        d->deactOnBreak = d->actOnBreak = true;
        d->deactList = {lid};
        d->actList = {shards};
        return d;
    }
    // Only the relative velocity is filled in, so a hit made this way is judged by its speed
    // alone.
    static Collision hit(float speed) {
        Collision c;
        c.relativeVelocity = {0, speed, 0};
        return c;
    }
    std::string material(obj_damageble* d) {
        return d->getComponent<MeshRenderer>()->material.path();
    }
};

TEST_F(BreakableTest, StageBordersAreStrict) {
    struct Case {
        const char* name;
        std::vector<float> hits;
        int stage;
        const char* material;
        size_t sounds;
    };
    // From stage 0 a hit above 10 gives stage 1 and one above 15 gives stage 2 at once; from stage
    // 1 anything above 10 gives stage 2. Equal to a border is not enough. In the last row 16
    // breaks the object with one sound, 10 is silent and 10.5 sounds again, which makes 2.
    const Case cases[] = {
        {"exactly at the first border", {10.0f}, 0, "materials/stage0.json", 0},
        {"a moderate hit", {12.0f}, 1, "materials/stage1.json", 1},
        {"two moderate hits", {12.0f, 12.0f}, 2, "materials/stage2.json", 2},
        {"exactly at the hard border", {15.0f}, 1, "materials/stage1.json", 1},
        {"one hard hit skips stage 1", {16.0f}, 2, "materials/stage2.json", 1},
        {"stage 1 then exactly at its border", {12.0f, 10.0f}, 1, "materials/stage1.json", 1},
        {"broken: hard hits still sound", {16.0f, 10.0f, 10.5f}, 2, "materials/stage2.json", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* d = makeBreakable({0, 5, 0});
        tw.step(1);
        // Earlier cases have recorded sounds of their own, and the expected number is for this
        // case alone.
        tw->module<Audio>()->clearRecorded();
        for (float s : c.hits)
            d->onCollisionEnter(hit(s));
        EXPECT_EQ(d->currentStudy(), c.stage);
        EXPECT_EQ(material(d), c.material);
        EXPECT_EQ(played().size(), c.sounds);
        // Picks the rows that jump from stage 0 to 2. After two moderate hits the first clip is
        // rightly the stage 1 one, so that row must not be checked here.
        if (c.stage == 2 && c.hits[0] > 15.0f) {
            EXPECT_EQ(played()[0].clip, "sounds/glass_break.wav") << "no stage-1 sound first";
        }
        tw->destroy(&d->entity());
        tw.step(1);
    }
}

TEST_F(BreakableTest, ARealFallBreaksItOnceWithBurstAndSwappedParts) {
    ground();
    auto* d = makeBreakable({0, 0.6f, 0});
    tw.step(1);
    // 12 m/s into the ground: stage 1; a second such hit: stage 2.
    auto* rb = d->getComponent<RigidBody>();
    // 12 lies between the borders of 10 and 15, so one landing cannot skip a stage. The box starts
    // low, so gravity adds little speed on the way down.
    rb->setVelocity({0, -12, 0});
    tw.seconds(0.3f);
    EXPECT_EQ(d->currentStudy(), 1);
    d->transform().setPosition({0, 0.6f, 0});
    rb->setVelocity({0, -12, 0});
    tw.seconds(0.3f);
    ASSERT_EQ(d->currentStudy(), 2);
    EXPECT_EQ(count("Burst"), 1);
    // The lid has been switched off by now, so the search is told to include inactive entities.
    EXPECT_FALSE(tw->scene().find("Lid", true)->activeSelf());
    EXPECT_TRUE(tw->scene().find("Shards", true)->activeSelf());
    EXPECT_EQ(tw.log().count("Включаю стадию 2"), 1);
    EXPECT_EQ(tw.log().count("стадия 2 включена"), 1);
    // Stage 2 is final: another hard landing neither bursts nor swaps again.
    d->transform().setPosition({0, 0.6f, 0});
    // 20 is above even the hard border, so only the object's being in its last stage keeps it from
    // breaking again.
    rb->setVelocity({0, -20, 0});
    tw.seconds(0.3f);
    EXPECT_EQ(count("Burst"), 1);
    EXPECT_EQ(tw.log().count("Включаю стадию 2"), 1);
}

TEST_F(BreakableTest, SoundOffOrMissingPiecesStillCountAndBreak) {
    staticSettingsHolder::Change_SoundStatus();
    auto* silent = makeBreakable({0, 5, 0});
    // One material and no clips: the stage still advances, the look stays at stage 0 and the gap
    // is logged.
    auto* bare = makeBreakable({5, 5, 0}, 1, false);
    tw.step(1);
    for (auto* d : {silent, bare}) {
        d->onCollisionEnter(hit(12.0f));
        d->onCollisionEnter(hit(12.0f));
        EXPECT_EQ(d->currentStudy(), 2);
    }
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(material(bare), "materials/stage0.json");
    EXPECT_TRUE(tw.log().contains("Vase: no material for stage 2"));
    // One burst from each object, so neither the sound setting nor the missing pieces hold it
    // back.
    EXPECT_EQ(count("Burst"), 2);
}

class BorderTest : public HazardTest {
protected:
    // A border slab below the map, from y = -6 to y = -4.
    void makeBorder() {
        triggerBox("Border", {0, -5, 0}, {200, 2, 200})->addComponent<border_control>();
    }
    // With gravity at 9.81 m/s², 1.5 s is a drop of about 11 m, well past the 4 m from y = 0 down
    // to the slab.
    void fall(float seconds = 1.5f) { tw.seconds(seconds); }
};

TEST_F(BorderTest, RemovesWhatFallsInRagdollsWholeOtherPartsAlone) {
    makeBorder();
    Ref<Entity> crate = box("Crate", {0, 0, 0});
    // A ragdoll: the limb that crosses takes the whole figure.
    Entity* dudeRoot = box("Dude", {5, 3, 0}, false, false);
    dudeRoot->setTag("dude");
    Ref<Entity> limb = box("Limb", {5, 0, 0}, false, true, dudeRoot);
    limb->setTag("dude");
    Ref<Entity> dude = dudeRoot;
    // Any other composite: the part with its own body goes alone.
    Entity* carRoot = box("Car", {-5, 3, 0}, true, false);
    Ref<Entity> wheel = box("Wheel", {-5, 0, 0}, false, true, carRoot);
    Ref<Entity> car = carRoot;
    fall();
    EXPECT_FALSE(alive(crate));
    EXPECT_FALSE(alive(limb));
    EXPECT_FALSE(alive(dude));
    EXPECT_FALSE(alive(wheel));
    EXPECT_TRUE(alive(car));
    // Crate, limb and wheel each cross the border, which gives at least three messages.
    EXPECT_GE(tw.log().count("Detected intruder!"), 3);
}

TEST_F(BorderTest, AShapeOnAChildOfABodyTakesTheBodyAlong) {
    makeBorder();
    Entity* carrier = box("Carrier", {0, 0, 0}, true);
    Entity* shell = tw.create("Shell", carrier);
    // The shell hangs below the carrier and so meets the border first. The carrier has no "dude"
    // tag: it goes because the shell has no body that could be removed alone.
    shell->transform().setLocalPosition({0, -1, 0});
    shell->addComponent<BoxCollider>();
    Ref<Entity> ref = carrier;
    Ref<Entity> shellRef = shell;
    fall();
    EXPECT_FALSE(alive(ref));
    EXPECT_FALSE(alive(shellRef));
    EXPECT_TRUE(tw.log().contains("Border: Shell has no body of its own, removing Carrier whole"));
}

TEST_F(BorderTest, TheContainerDestroyerRemovesItsEntityAfterItsTimeFromItsFirstLife) {
    Ref<Entity> now = tw.create("Now");
    // Keeps its default time, which the checks at 2.9 s and 3.1 s place between those two moments.
    now->addComponent<container_destroyer>();
    Ref<Entity> later = tw.create("Later");
    later->addComponent<container_destroyer>()->timeBeforeDestroy = 1.0f;
    // Switched off before the first step, so its time has not begun to run. Counted from creation,
    // its 1 s would be over long before it is switched on at 2.9 s. It is still there 0.2 s after
    // that and gone after 1.2 s.
    later->setActive(false);
    tw.seconds(2.9f);
    EXPECT_TRUE(alive(now));
    later->setActive(true);
    tw.seconds(0.2f);
    EXPECT_FALSE(alive(now));
    EXPECT_TRUE(alive(later)) << "its time counts from when it was first switched on";
    tw.seconds(1.0f);
    EXPECT_FALSE(alive(later));
}

}  // namespace
}  // namespace sb::test

/*
 * Builds a string of firecrackers part by part and steps it frame by frame to check how
 * bomb_petard chains its bursts. The helper make() fills the component's lists and keeps its own
 * pointers to the same parts, while burstFrames() turns the growing burst counter into frame
 * numbers. A chain waits for its fuse, bursts once per cracker, switches off the parts that belong
 * to each burst, and at the end disables itself and enables the ender that removes the string. The
 * last test runs the same chain from a template instead.
 */
#include <gtest/gtest.h>

#include "explosives/bomb_petard.h"
#include "explosives/obj_SelfDestroyer.h"
#include "explosives_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "state/staticSettingsHolder.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

class PetardTest : public ExplosivesTest {
protected:
    Entity* string = nullptr;
    bomb_petard* petard = nullptr;
    // Index k here is the same part as index k in the petard's own lists. make() only appends, so
    // a test that builds a second string must clear these first or it will look at destroyed
    // parts.
    std::vector<Entity*> crackers, wicks;
    std::vector<Collider*> cols;

    // A string of `lists` crackers with the defaults, its timings counted in frames of 1/16 s.
    void make(int petardCount, int lists, bool sounds = true) {
        string = tw.create("String");
        string->transform().setPosition({0, 3, 0});
        auto* body = string->addComponent<RigidBody>();
        // Without gravity and kinematic, the string stays at y = 3, which the expected world
        // positions rely on.
        body->setUseGravity(false);
        body->setKinematic(true);
        string->addComponent<AudioSource>();
        auto* ender = string->addComponent<obj_SelfDestroyer>();
        // Off from the start, so its one second runs only once the chain has ended and switched it
        // on.
        ender->setEnabled(false);
        ender->Timer = 1.0f;
        petard = string->addComponent<bomb_petard>();
        petard->ender = ender;
        petard->petardCount = petardCount;
        petard->useRandomPoOfBomb = false;
        petard->explosionPrefab = tpl("templates/bombs/effects/crack.json");
        if (sounds) petard->expSounds = {clip("firecracker_1"), clip("firecracker_2")};
        Entity* point = tw.create("Point", string);
        // In the world this is {0.5, 3.25, 0}, the point that the burst and scatter tests expect.
        point->transform().setLocalPosition({0.5f, 0.25f, 0});
        petard->pointOfExpl = point;
        for (int k = 0; k < lists; ++k) {
            Entity* c = tw.create("Cracker", string);
            crackers.push_back(c);
            petard->petardsToSwitchOff.push_back(c);
            Entity* w = tw.create("Wick", string);
            wicks.push_back(w);
            petard->fetile1.push_back(w);
            Entity* colEntity = tw.create("Col", string);
            colEntity->transform().setLocalPosition({0.2f * static_cast<float>(k), 0, 0});
            auto* col = colEntity->addComponent<BoxCollider>();
            col->setSize({0.1f, 0.1f, 0.1f});
            cols.push_back(col);
            petard->petCols.push_back(col);
        }
        Entity* fuse = tw.create("MainFuse", string);
        petard->objToSwitchOff_firstBoom = {fuse};
        petard->meshToSwitchOff_firstBoom =
            tw.create("Wrapper", string)->addComponent<MeshRenderer>();
    }

    // Frames (of 1/16 s, counted from the creation step's frame) on which a burst came,
    // until the chain ends or `upTo` frames went by.
    std::vector<int> burstFrames(int upTo) {
        std::vector<int> out;
        for (int f = 1; f <= upTo && petard->enabled(); ++f) {
            // A burst is noticed by the counter growing over one frame, so a frame is listed once
            // however much the counter grew.
            int before = petard->bursts();
            frames(1);
            if (petard->bursts() > before) out.push_back(f);
        }
        return out;
    }
};

TEST_F(PetardTest, BurstsComeStrictlyAfterTheFuseThenEveryDelayAndStop) {
    struct Case {
        int petardCount;
        std::vector<int> frames;
    };
    // 5 s is frame 80; the test is strict, so the burst comes a frame later, and each
    // delay counts from the frame of the previous burst: 81, 81 + 49, ...
    for (const Case& c : {Case{0, {81}}, Case{1, {81}}, Case{3, {81, 130, 179}}}) {
        SCOPED_TRACE(c.petardCount);
        crackers.clear();
        wicks.clear();
        cols.clear();
        // Three parts are supplied in each row, so the number of bursts follows petardCount and
        // not the list length. A count of 0 still gives one burst.
        make(c.petardCount, 3);
        // The cap of 260 lies well past the last expected burst at 179, leaving room for a surplus
        // burst to show up.
        EXPECT_EQ(burstFrames(260), c.frames);
        EXPECT_FALSE(petard->enabled());
        EXPECT_TRUE(petard->ender->enabled());
        // The ender's one second is 16 frames; one more is added as margin.
        frames(17);
        EXPECT_EQ(count("String"), 0) << "the ender removes the spent string";
        tw->destroy(tw->scene().find("Crack"));
        frames(40);
    }
}

TEST_F(PetardTest, BurstKRemovesTheKthPartsAndTheFirstAlsoTheFuse) {
    make(3, 3);
    frames(81);
    EXPECT_FALSE(tw->scene().find("MainFuse", true)->activeSelf());
    EXPECT_FALSE(petard->meshToSwitchOff_firstBoom->enabled());
    EXPECT_FALSE(crackers[0]->activeSelf());
    EXPECT_FALSE(wicks[0]->activeSelf());
    EXPECT_FALSE(cols[0]->enabled());
    for (int k : {1, 2}) {
        EXPECT_TRUE(crackers[k]->activeSelf());
        EXPECT_TRUE(cols[k]->enabled());
    }
    frames(49);
    EXPECT_FALSE(crackers[1]->activeSelf());
    EXPECT_TRUE(crackers[2]->activeSelf());
}

TEST_F(PetardTest, ShortListsAndNoSoundsStillBurstEveryCracker) {
    // Four bursts with parts for only two: the third and fourth find no entry in the lists and
    // must still count.
    make(4, 2, false);
    EXPECT_EQ(burstFrames(81 + 3 * 49).size(), 4u);
    for (Entity* c : crackers)
        EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(tw.log().contains("bomb_petard on String: no expSounds, the crack skipped"));
}

TEST_F(PetardTest, CracksIgnoreTheSoundSwitchAndBurstsComeFromThePointOfExplosion) {
    staticSettingsHolder::Change_SoundStatus();
    // The box is level with the point of explosion. A burst from the string's own origin, 0.25
    // lower, would also push it upwards and fail the check on y.
    Entity* box = target("Box", {1.5f, 3.25f, 0});
    make(1, 1);
    frames(81);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].source, "String");
    expectNear(petard->lastBurstPoint(), {0.5f, 3.25f, 0});
    expectNear(tw->scene().find("Crack")->transform().position(), {0.5f, 3.25f, 0});
    frames(1);
    EXPECT_GT(box->getComponent<RigidBody>()->velocity().x, 0.0f);
    EXPECT_NEAR(box->getComponent<RigidBody>()->velocity().y, 0.0f, 1e-3f);
}

TEST_F(PetardTest, ScatterStaysWithinItsRangeAndTheCentreOfMassSitsAtThePoint) {
    make(1, 1);
    petard->useRandomPoOfBomb = true;
    petard->ptOfExpl_randRange = 0.2f;
    frames(1);
    expectNear(string->getComponent<RigidBody>()->centerOfMass(), {0.5f, 0.25f, 0});
    for (int i = 0; i < 50; ++i) {
        // The range holds for each axis separately, so an offset of 0.2 on all three, about 0.35
        // long, is still allowed.
        Vector3 d = petard->return_ptOfExplosion() - Vector3{0.5f, 3.25f, 0};
        for (float v : {d.x, d.y, d.z})
            EXPECT_LE(std::abs(v), 0.2f);
    }
}

// The game's own string, in the world: it bursts six times and each burst pushes a box.
TEST_F(PetardTest, TheFirecrackerStringTemplateChainsSixBursts) {
    Entity* s = spawn("templates/bombs/firecracker_string.json", {0, 0, 0});
    Entity* box = makeBox(tw, "Box", {1.2f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto* p = s->getComponent<bomb_petard>();
    // 2.5 s is frame 40, the strict test moves the burst to 41, and frame 42 shows the push.
    frames(16 * 2 + 10);  // the first burst, 2.5 s in, and the physics step after it
    EXPECT_EQ(p->bursts(), 1);
    EXPECT_GT(box->getComponent<RigidBody>()->velocity().magnitude(), 0.1f);
    frames(16 * 3);
    EXPECT_EQ(p->bursts(), 6);
    // Any part left unset in the template would write a line with this word.
    EXPECT_EQ(tw.log().count("skipped"), 0) << tw.log().dump();
    frames(16 * 3);
    EXPECT_EQ(count("FirecrackerString"), 0);
}

}  // namespace
}  // namespace sb::test

/*
 * Checks whom three kinds of trampoline kick, how hard and in which direction. A trampoline is
 * built for a chosen generation and then tried in one of two ways: a body falls into its trigger
 * and the change in its velocity is measured, or PongObject is called directly on a body outside
 * any trigger, so that the rules show without a contact. The strength is random, so the checks use
 * ranges instead of exact values. Tests that build several trampolines in one world destroy the
 * old one, with its separate trigger if it has one, before making the next.
 */
#include "hazards/hazard_fixture.h"
#include "hazards/item_batut.h"
#include "hazards/item_batut_v2.h"
#include "hazards/item_batut_v2_trigger.h"
#include "hazards/map_tram01_ent_batut.h"
#include "platform/scene/entity.h"

namespace sb::test {
namespace {

enum class Gen { First, Second, Map };

// These strings also become test name suffixes, where gtest takes only letters, digits and
// underscores.
const char* genName(Gen g) {
    switch (g) {
        case Gen::First:
            return "item_batut";
        case Gen::Second:
            return "item_batut_v2";
        default:
            return "map_tram01_ent_batut";
    }
}

// A trampoline of one generation whose trigger is a 4 x 0.5 x 4 box with its top at y = 0;
// its reference point (its own entity for the map kind) sits at y = -0.25.
class TrampolineTest : public HazardTest {
protected:
    // Returns the entity that holds the bounce component. For Second the live volume is another
    // entity, which the caller does not get back and has to find by name to remove. A noise of 0
    // takes the sideways part out of the kick.
    Entity* makeTrampoline(Gen gen, float noise = 0.5f) {
        Entity* t = triggerBox("Trampoline", {0, -0.25f, 0}, {4, 0.5f, 4});
        switch (gen) {
            case Gen::First: {
                auto* b = t->addComponent<item_batut>();
                b->pointOfPong = t;
                b->noiseX = b->noiseZ = noise;
                break;
            }
            case Gen::Second: {
                // The volume is handed over to a separate trigger entity.
                t->getComponent<BoxCollider>()->setEnabled(false);
                auto* b = t->addComponent<item_batut_v2>();
                b->pointOfPong = t;
                b->noiseX = b->noiseZ = noise;
                Entity* trig = triggerBox("TrampolineTrigger", {0, -0.25f, 0}, {4, 0.5f, 4});
                trig->addComponent<item_batut_v2_trigger>()->batut = b;
                break;
            }
            case Gen::Map: {
                auto* b = t->addComponent<map_tram01_ent_batut>();
                b->noiseX = b->noiseZ = noise;
                break;
            }
        }
        return t;
    }
    // Calls the generation's PongObject directly (for the rule tables).
    void pongObject(Entity* t, Entity& g) {
        // makeTrampoline puts one kind on an entity and getComponent gives null for the other two,
        // so just one of these calls runs.
        if (auto* a = t->getComponent<item_batut>()) a->PongObject(g);
        if (auto* b = t->getComponent<item_batut_v2>()) b->PongObject(g);
        if (auto* c = t->getComponent<map_tram01_ent_batut>()) c->PongObject(g);
    }
    // A floating body that falls onto the trampoline at 3 m/s; returns its velocity change
    // on entering.
    Vector3 dropOn(Entity* body) {
        auto* rb = body->getComponent<RigidBody>();
        rb->setVelocity({0, -3, 0});
        // Stops at the first step in which the fall has slowed by more than 0.1 m/s, which without
        // gravity means a kick. A body that is never kicked runs out the 60 steps and gives a
        // change near zero, so the caller's lower bound fails. A body leaving at -1 m/s gives 2.
        for (int i = 0; i < 60; ++i) {
            tw.step(1);
            if (rb->velocity().y > -2.9f) break;
        }
        return rb->velocity() - Vector3{0, -3, 0};
    }
};

class EveryGeneration : public TrampolineTest, public ::testing::WithParamInterface<Gen> {};

TEST_P(EveryGeneration, BouncesAFallingBodyWithinItsStrengthBoundsAndTilt) {
    Entity* t = makeTrampoline(GetParam());
    tw.step(1);
    float lo = GetParam() == Gen::Map ? 1.5f : 1.5f, hi = 3.0f;
    float lowest = 1e9f, highest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        // The x position cycles through -1, 0 and 1, so the bed is hit off centre as well. The two
        // flags give the ball its traits and switch its gravity off.
        Entity* ball = box("Ball", {float(i % 3) - 1.0f, 1.0f, 0}, true, false);
        Vector3 dv = dropOn(ball);
        SCOPED_TRACE(i);
        // Mass 1: the velocity change is the impulse.
        EXPECT_GE(dv.y, lo - 1e-3f);
        EXPECT_LE(dv.y, hi + 1e-3f);
        // The factor 0.5 is the default noise of makeTrampoline: a kick of 2 upwards may go at
        // most 1 sideways along each axis.
        EXPECT_LE(std::fabs(dv.x), 0.5f * dv.y + 1e-3f);
        EXPECT_LE(std::fabs(dv.z), 0.5f * dv.y + 1e-3f);
        lowest = std::min(lowest, dv.y);
        highest = std::max(highest, dv.y);
        tw->destroy(ball);
        tw.step(1);
    }
    // A fixed strength would give a spread of zero. The 0.3 asked for is a fifth of the range from
    // 1.5 to 3.0, which twelve draws easily cover.
    EXPECT_GT(highest - lowest, 0.3f) << "the strength is drawn afresh for every bounce";
    (void)t;
}

INSTANTIATE_TEST_SUITE_P(Trampolines, EveryGeneration,
                         ::testing::Values(Gen::First, Gen::Second, Gen::Map),
                         [](const auto& info) { return std::string(genName(info.param)); });

TEST_F(TrampolineTest, TheMapKindHasItsOwnLowerBound) {
    Entity* t = makeTrampoline(Gen::Map);
    auto* b = t->getComponent<map_tram01_ent_batut>();
    // Raising the minimum leaves a window from 2.8 to 3.0. A kick that ignored this field and
    // still started at 1.5 would usually land below it.
    b->pongPowerMin = 2.8f;
    tw.step(1);
    Entity* ball = box("Ball", {0, 1, 0}, true, false);
    Vector3 dv = dropOn(ball);
    EXPECT_GE(dv.y, 2.8f - 1e-3f);
    EXPECT_LE(dv.y, 3.0f + 1e-3f);
}

TEST_F(TrampolineTest, WithoutNoiseTheKickIsStraightUpWithoutSpin) {
    Entity* t = makeTrampoline(Gen::Second, 0.0f);
    tw.step(1);
    Entity* ball = box("Ball", {0, 1, 0}, true, false);
    Vector3 dv = dropOn(ball);
    // 1.4 sits just under the weakest kick of 1.5, so this proves that a bounce took place before
    // the zero checks below mean anything.
    EXPECT_GT(dv.y, 1.4f);
    EXPECT_NEAR(dv.x, 0.0f, 1e-4f);
    EXPECT_NEAR(dv.z, 0.0f, 1e-4f);
    EXPECT_NEAR(ball->getComponent<RigidBody>()->angularVelocity().magnitude(), 0.0f, 1e-4f);
    (void)t;
}

// Who is bounced, by generation. Each row sets up a body next to the trampoline and calls
// PongObject on it, so the rule is seen apart from the contact.
struct Rule {
    const char* name;
    // An Allows flag is read only when the matching Traits flag is true; otherwise no component is
    // added to carry it.
    bool ownTraits, ownAllows, rootTraits, rootAllows, dude;
    float height;  // of the body, against the reference point at -0.25
    bool first, second, map;
};

class TrampolineRules : public TrampolineTest, public ::testing::WithParamInterface<Rule> {};

TEST_P(TrampolineRules, WhoIsBounced) {
    const Rule& r = GetParam();
    for (Gen gen : {Gen::First, Gen::Second, Gen::Map}) {
        SCOPED_TRACE(genName(gen));
        Entity* t = makeTrampoline(gen);
        Entity* root = tw.create("Root");
        if (r.rootTraits) root->addComponent<obj_rates>()->Can_be_ponged_byBatut = r.rootAllows;
        // At x = 10 the part is far outside the 4 m bed, and it has no gravity, so only the direct
        // call can move it.
        Entity* g = box("Part", {10, r.height, 0}, r.ownTraits, false, root);
        if (r.ownTraits) g->getComponent<obj_rates>()->Can_be_ponged_byBatut = r.ownAllows;
        if (r.dude) g->setTag("dude");
        tw.step(1);
        pongObject(t, *g);
        tw.step(3);
        bool bounced = g->getComponent<RigidBody>()->velocity().y > 1.0f;
        bool want = gen == Gen::First ? r.first : gen == Gen::Second ? r.second : r.map;
        EXPECT_EQ(bounced, want);
        tw->destroy(root);
        tw->destroy(t);
        // Only Second makes this entity. Left behind, it would still be linked to a destroyed
        // trampoline when the next generation is tried.
        if (Entity* trig = tw->scene().find("TrampolineTrigger")) tw->destroy(trig);
        tw.step(1);
    }
}

// The part's own traits decide first. Without them First refuses, while the other two accept a
// root that merely has traits, even if its flag says no. A body below the reference point is
// refused, one level with it is not, and the "dude" tag lifts the height rule for Second and Map
// only.
INSTANTIATE_TEST_SUITE_P(
    Traits, TrampolineRules,
    ::testing::Values(
        Rule{"OwnTraitsAllow", true, true, false, false, false, 1.0f, true, true, true},
        Rule{"OwnTraitsForbidEvenUnderAnAllowingRoot", true, false, true, true, false, 1.0f, false,
             false, false},
        Rule{"OnlyTheRootForbids", false, false, true, false, false, 1.0f, false, true, true},
        Rule{"NoTraitsAnywhere", false, false, false, false, false, 1.0f, false, false, false},
        Rule{"BelowTheReferencePoint", true, true, false, false, false, -1.0f, false, false, false},
        Rule{"ExactlyAtTheReferencePoint", true, true, false, false, false, -0.25f, true, true,
             true},
        Rule{"RagdollPartBelowTheReferencePoint", true, true, false, false, true, -1.0f, false,
             true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// First is left out because it does not fall back to the root's traits. The seat has none, so the
// root's are used, and they send the push to the frame.
TEST_F(TrampolineTest, TraitsRedirectAndScaleTheLaterGenerationsKick) {
    for (Gen gen : {Gen::Second, Gen::Map}) {
        SCOPED_TRACE(genName(gen));
        Entity* t = makeTrampoline(gen, 0.0f);
        Entity* root = tw.create("Root");
        auto* traits = root->addComponent<obj_rates>();
        Entity* seat = box("Seat", {10, 3, 0}, false, false, root);
        Entity* frame = box("Frame", {14, 1, 0}, false, false, root);
        traits->BT_pointToPush = frame;
        traits->BT_force_multiplier = 10.0f;
        tw.step(1);
        tw.log().clear();
        pongObject(t, *seat);
        tw.step(3);
        EXPECT_NEAR(seat->getComponent<RigidBody>()->velocity().y, 0.0f, 1e-4f);
        float vy = frame->getComponent<RigidBody>()->velocity().y;
        // The multiplier of 10 turns the range of 1.5 to 3.0 into 15 to 30.
        EXPECT_GE(vy, 15.0f - 1e-2f);
        EXPECT_LE(vy, 30.0f + 1e-2f);
        EXPECT_EQ(tw.log().count("НЕ найден rts на соприкоснувшемся объекте. Ищу в root"), 1);
        EXPECT_EQ(tw.log().count("Толкаю объект"), 1);
        tw->destroy(root);
        tw->destroy(t);
        if (Entity* trig = tw->scene().find("TrampolineTrigger")) tw->destroy(trig);
        tw.step(1);
    }
}

TEST_F(TrampolineTest, TheSecondGenerationSaysWhyItLetsAnObjectGo) {
    Entity* t = tw.create("Frame");
    // The pad gets a parent so that its root has a different name from the pad itself. The root
    // named in the log is the trampoline's, Frame, not the stray's.
    Entity* pad = tw.create("Pad", t);
    auto* b = pad->addComponent<item_batut_v2>();
    b->pointOfPong = pad;
    Entity* stray = box("Stray", {0, 1, 0}, false, false);
    tw.step(1);
    b->PongObject(*stray);
    EXPECT_TRUE(
        tw.log().contains("НЕ найден rts на root объекте. Выхожу нахер и иду в бар напиваться"));
    EXPECT_TRUE(tw.log().contains("А зовут root объект Frame"));
    EXPECT_FALSE(tw.log().contains("Толкаю объект"));
}

TEST_F(TrampolineTest, EachColliderOfAnEnteringBodyBouncesItAgain) {
    makeTrampoline(Gen::Second, 0.0f);
    tw.step(1);
    Entity* dumbbell = box("Dumbbell", {0, 1, 0}, true, false);
    Entity* second = tw.create("Second", dumbbell);
    // The second shape has no body, so it moves with the dumbbell's, and its centre at 1.5 is
    // still over the bed, which reaches to x = 2.
    second->transform().setLocalPosition({1.5f, 0, 0});
    second->addComponent<BoxCollider>();
    tw.log().clear();
    dropOn(dumbbell);
    // dropOn returns at the first kick; these steps leave time for the other shape's entry to be
    // handled too.
    tw.step(3);
    // Both shapes enter; the second has no traits of its own and bounces through its root.
    EXPECT_EQ(tw.log().count("Толкаю объект"), 2) << tw.log().dump();
}

}  // namespace
}  // namespace sb::test

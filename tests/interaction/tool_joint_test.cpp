/*
 * Plays ropes and welds through taps on a small map and checks the joints, the bodies and the undo
 * history that result. A test spawns crates, arms the joint tool, taps two targets and then looks
 * up the joints in the scene afresh, because deletion, undo and redo take them away and bring them
 * back. The joint tool and the interaction tool share the same taps, so the joint tool must be
 * disarmed before a push, delete or duplicate can be tapped. Destroying, undoing and redoing are
 * followed by at least one frame before the next check.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "interaction/sandbox_fixture.h"
#include "interaction/tool_joint.h"
#include "interaction/tool_undoHistory.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rope_joint.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/entity.h"
#include "support/chain_ragdoll.h"
#include "ui/ui_itemButton.h"

namespace sb::test {
namespace {

// The edge of a crate in metres. It must match the collider size written in the box template,
// since spawn heights and the gaps between crates are worked out from it.
constexpr float kBox = 0.6f;

// A heavy crate that falls, a beam of the map to tie ropes to and a shelf to take away once
// a crate is tied, the undo history and the rope and weld tool.
class JointToolTest : public SandboxTest {
protected:
    void SetUp() override {
        writeTemplate("box", R"({"name": "Box", "components": [
            {"type": "RigidBody", "mass": 20}, {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]},
            {"type": "obj_rates"}]})");
        // The beam and the shelf have colliders but no RigidBody, so they count as map: a rope may
        // end there, a weld may not. The shelf's top is at 1.5 + 0.2 / 2 = 1.6, the height crates
        // are stood on, which puts their centres at 1.9.
        loadMap("", R"(
          {"name": "Beam", "transform": {"position": [0, 4, 0]},
           "components": [{"type": "BoxCollider", "size": [8, 0.3, 1]}]},
          {"name": "Shelf", "transform": {"position": [0, 1.5, 0]},
           "components": [{"type": "BoxCollider", "size": [6, 0.2, 2]}]},
          {"name": "History", "components": [{"type": "tool_undoHistory"}]},
          {"name": "Joints", "components": [{"type": "AudioSource"}, {"type": "LineRenderer"},
            {"type": "tool_joint", "snapSounds": ["sounds/rope_snap.wav"]}]})");
    }
    tool_joint& joints() { return *find("Joints")->getComponent<tool_joint>(); }
    tool_undoHistory& history() { return *find("History")->getComponent<tool_undoHistory>(); }
    // A crate standing on the shelf.
    Entity* shelfBox(float x) { return spawn("box", {x, 1.6f + kBox / 2, 0}); }
    // Takes the support away once a rope is tied, so that the rope has to carry the load. The
    // frame lets the removal take effect.
    void dropShelf() {
        tw->destroy(find("Shelf"));
        tw.step(1);
    }
    // Collects the joints of one type that still count. Destroyed joints, and joints on destroyed
    // entities, are skipped because the walk may still meet them. The result is a snapshot of raw
    // pointers, so take a new one after anything that may remove a joint, and check its size
    // before indexing.
    template <class T>
    std::vector<T*> live() {
        std::vector<T*> out;
        tw->scene().forEachEntity([&](Entity& e) {
            for (T* j : e.getComponents<T>())
                if (!j->isDestroyed() && !e.isDestroyed()) out.push_back(j);
        });
        return out;
    }
    std::vector<RopeJoint*> ropes() { return live<RopeJoint>(); }
    std::vector<FixedJoint*> welds() { return live<FixedJoint>(); }
    // Aims at the body's centre, so nothing may stand between it and the camera.
    void tap(Entity* e) { tapWorld(e->transform().position()); }
    void tapBeam(float x) { tapWorld({x, 4, 0}); }
    // Selects the delete tool, which is action 4 with sub-action 2. The joint tool gives up the
    // taps first, otherwise the next tap would pick an end for a tie.
    void chooseDelete() {
        tool_joint::armIn(tw.world(), "");
        spawner()->Apply_ActionID(4);
        spawner()->Apply_ActionID2(2);
    }
    void undo() {
        history().Undo();
        tw.step(1);
    }
    void redo() {
        history().Redo();
        tw.step(1);
    }
    // A crate on the shelf over one on the ground, the rope armed.
    std::pair<Entity*, Entity*> crateOverCrate() {
        // The lower crate stands on the ground straight under the upper one, with the shelf
        // between them. The few frames let both come to rest before they are tapped.
        Entity* upper = shelfBox(0);
        Entity* lower = spawn("box", {0, 0.3f, 0});
        tw.step(5);
        joints().ArmRope();
        return {upper, lower};
    }
    // A crate on the shelf tied to the beam, and two crates on the ground welded by taps.
    std::tuple<Entity*, Entity*, Entity*> ropeAndWeld() {
        // The two ground crates are spawned face to face, with centres at x = 1 and 1.6. The rope
        // is made before the weld, so the first undo takes the weld. The weld tool is still armed
        // on return.
        Entity* hanging = shelfBox(-1.5f);
        Entity* a = spawn("box", {1, kBox / 2, 0});
        Entity* b = spawn("box", {1 + kBox, kBox / 2, 0});
        tw.step(5);
        joints().ArmRope();
        tap(hanging);
        tapBeam(-1.5f);
        joints().ArmWeld();
        tap(a);
        tap(b);
        return {hanging, a, b};
    }
    // The straight distance between the rope's two ends. It can be less than the rope's length
    // while the rope is slack.
    static float span(const RopeJoint& r) {
        return Vector3::distance(r.worldAnchor(), r.worldConnectedAnchor());
    }
};

TEST_F(JointToolTest, ARopeTiedByTwoTapsHoldsACrateUnderTheBeamAtItsLengthAsleep) {
    // The crate stands half a metre to the side of the point tapped on the beam, so it swings once
    // the shelf goes. The ten seconds give it time to settle and fall asleep.
    Entity* box = shelfBox(0.5f);
    tw.step(5);
    joints().ArmRope();
    tap(box);
    EXPECT_TRUE(joints().waitingForSecond());
    tapBeam(0);
    ASSERT_EQ(ropes().size(), 1u);
    RopeJoint* rope = ropes()[0];
    // A gap of 2 m, for example, gives a rope of 2.06 m.
    EXPECT_NEAR(rope->length(), span(*rope) * 1.03f, 1e-3f) << "the gap and a little slack";
    EXPECT_EQ(count("Box"), 1) << "the interaction tool left the taps alone";
    dropShelf();
    tw.seconds(10.0f);
    // Checked again before the rope is read, because a rope that snapped would be gone and the
    // pointer with it.
    ASSERT_EQ(ropes().size(), 1u);
    EXPECT_NEAR(span(*rope), rope->length(), 0.02f * rope->length());
    EXPECT_GT(box->transform().position().y, 1.0f) << "it hangs";
    EXPECT_TRUE(box->getComponent<RigidBody>()->isSleeping());
    auto* lines = find("Joints")->getComponent<LineRenderer>();
    ASSERT_EQ(lines->lines.size(), 1u);
    EXPECT_GT(lines->lines[0].size(), 2u) << "drawn through more than its ends";
}

// Taps that do not make a tie leave nothing behind, and what they choose is plain to see.
TEST_F(JointToolTest, TapsThatMakeNoTieTieNothing) {
    struct Case {
        const char* name;
        bool weld;
        int secondTap;  // 0 the sky, 1 the same crate, 2 the beam
    };
    // A weld to the beam is refused though a rope to it is accepted, so the beam appears here only
    // with the weld.
    const Case cases[] = {{"rope to the sky", false, 0},
                          {"rope to its own body", false, 1},
                          {"weld to the map", true, 2},
                          {"weld to the sky", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* box = shelfBox(0);
        tw.step(2);
        c.weld ? joints().ArmWeld() : joints().ArmRope();
        // Also shows that no first pick is left over from the case before.
        tapSky();
        EXPECT_FALSE(joints().waitingForSecond()) << "a first tap on the sky picks nothing";
        tap(box);
        if (c.secondTap == 0) tapSky();
        if (c.secondTap == 1) tap(box);
        if (c.secondTap == 2) tapBeam(2);
        tw.step(1);
        EXPECT_TRUE(ropes().empty());
        EXPECT_TRUE(welds().empty());
        EXPECT_EQ(history().undoCount(), 0u);
        // Clears the shelf, since the next case puts its crate in the same place.
        tw->destroy(box);
        tw.step(1);
    }
}

TEST_F(JointToolTest, TwoCratesOnRopesOneBelowTheOtherHang) {
    auto [upper, lower] = crateOverCrate();
    // The rope stays armed after a tie, so four taps make two ropes: upper crate to beam, then
    // lower crate to upper.
    tap(upper);
    tapBeam(0.3f);
    tap(lower);
    tap(upper);
    ASSERT_EQ(ropes().size(), 2u);
    dropShelf();
    tw.seconds(5.0f);
    // Only stretching is limited here; a rope may hang slack.
    for (RopeJoint* r : ropes())
        EXPECT_LT(span(*r), r->length() * 1.02f);
    // If the ropes failed, the upper crate could lie on the ground at 0.3 or on top of the lower
    // one at 0.9. Both are under the limit.
    EXPECT_GT(upper->transform().position().y, 1.0f);
}

TEST_F(JointToolTest, AWeldedPairPushedKeepsItsPlacement) {
    Entity* a = spawn("box", {0, kBox / 2, 0});
    Entity* b = spawn("box", {kBox, kBox / 2, 0.1f});
    tw.step(5);
    joints().ArmWeld();
    tap(a);
    tap(b);
    ASSERT_EQ(welds().size(), 1u);
    // Where the second crate sits as seen from the first. Undoing the first crate's rotation makes
    // the result independent of how the pair moves or turns: an offset of about (0.6, 0, 0.1)
    // stays the same after a quarter turn of both.
    auto placement = [&] {
        Quaternion inv = Quaternion::inverse(a->transform().rotation());
        return std::make_pair(inv * (b->transform().position() - a->transform().position()),
                              inv * b->transform().rotation());
    };
    auto before = placement();
    // The push tool's own tap, on the first crate's corner.
    joints().Disarm();
    // Action 4 with sub-action 0 is the push.
    spawner()->Apply_ActionID(4);
    spawner()->Apply_ActionID2(0);
    spawner()->PUSH_power_normal = 300;
    tapWorld(a->transform().position() + Vector3{-0.2f, 0.2f, 0});
    tw.seconds(3.0f);
    // The pair must really have moved, otherwise the placement checks below would pass on crates
    // that stood still.
    EXPECT_GT(Vector3::distance(a->transform().position(), {0, kBox / 2, 0}), 0.3f);
    auto after = placement();
    EXPECT_LT(Vector3::distance(after.first, before.first), 0.001f);
    EXPECT_LT(Quaternion::angle(after.second, before.second), 0.5f);
}

TEST_F(JointToolTest, AWeldOfAFiguresHandToACrateHoldsTheFigure) {
    Entity* crate = spawn("box", {0, 2.6f, 0});
    // A kinematic crate does not give way, so any change in the offset measured below comes from
    // the hand slipping.
    crate->getComponent<RigidBody>()->setKinematic(true);  // held up as a crane would
    // The figure's right hand just under the crate.
    Entity* figure = makeChainRagdoll(tw.world(), {-0.7f, 2.6f - kBox / 2 - 1.5f, 0});
    Entity* hand = figure->findChild("RightLowerArm");
    tw.step(2);
    joints().ArmWeld();
    tapWorld(hand->transform().position());
    tap(crate);
    ASSERT_EQ(welds().size(), 1u);
    Vector3 offset = hand->transform().position() - crate->transform().position();
    tw.seconds(4.0f);
    EXPECT_LT(
        Vector3::distance(hand->transform().position() - crate->transform().position(), offset),
        0.05f);
    // A figure that had come loose would lie on the ground with its pelvis lower than this.
    EXPECT_GT(figure->findChild("Pelvis")->transform().position().y, 0.3f) << "it dangles";
}

TEST_F(JointToolTest, ARopeOverloadedSnapsWithASoundAndIsTakenAway) {
    // Set before the rope is tied, and well under the load of 20 kg * 9.81 m/s².
    joints().ropeBreakForce = 100.0f;  // the crate weighs about 196 N
    Entity* box = shelfBox(0);
    tw.step(5);
    joints().ArmRope();
    tap(box);
    tapBeam(0);
    ASSERT_EQ(ropes().size(), 1u);
    // Counted after the tie, so that a sound made while tying is not taken for the snap.
    size_t sounds = played().size();
    dropShelf();
    tw.seconds(1.0f);
    EXPECT_TRUE(ropes().empty());
    EXPECT_GT(played().size(), sounds) << "it snapped audibly";
    EXPECT_LT(box->transform().position().y, 1.0f) << "and the crate fell";
}

TEST_F(JointToolTest, TheDeleteToolTakesARopeAndAWeldBeforeTheBodies) {
    auto [hanging, a, b] = ropeAndWeld();
    ASSERT_EQ(ropes().size(), 1u);
    ASSERT_EQ(welds().size(), 1u);
    chooseDelete();
    // Halfway up the rope, away from any body.
    RopeJoint* rope = ropes()[0];
    tapWorld((rope->worldAnchor() + rope->worldConnectedAnchor()) * 0.5f);
    tw.step(1);
    EXPECT_TRUE(ropes().empty());
    EXPECT_EQ(count("Box"), 3);
    // The weld sits on the first crate, yet a tap on the second one takes it too.
    tap(b);
    tw.step(1);
    EXPECT_TRUE(welds().empty());
    EXPECT_EQ(count("Box"), 3) << "the first tap on a welded body takes the weld";
    tap(b);
    tw.step(1);
    EXPECT_EQ(count("Box"), 2);
    // Three deletions take three undos, newest first: the crate, the weld, then the rope. Only
    // counts are checked afterwards, as the crate brought back need not be the entity that was
    // deleted.
    undo();
    undo();
    undo();
    EXPECT_EQ(ropes().size(), 1u);
    EXPECT_EQ(welds().size(), 1u);
    EXPECT_EQ(count("Box"), 3);
}

TEST_F(JointToolTest, UndoAndRedoBringBackARopeAndAWeldBetweenTheSameBodies) {
    auto [hanging, a, b] = ropeAndWeld();
    // One entry for each tie; the crates spawned by the test add none.
    ASSERT_EQ(history().undoCount(), 2u);
    float length = ropes()[0]->length();
    undo();
    EXPECT_TRUE(welds().empty());
    undo();
    EXPECT_TRUE(ropes().empty());
    redo();
    redo();
    ASSERT_EQ(ropes().size(), 1u);
    ASSERT_EQ(welds().size(), 1u);
    // The crates were not deleted, so their pointers still hold and the joints can be compared
    // against them.
    EXPECT_EQ(&ropes()[0]->entity(), hanging);
    EXPECT_FLOAT_EQ(ropes()[0]->length(), length);
    EXPECT_EQ(welds()[0]->connectedBody(), b->getComponent<RigidBody>());
}

TEST_F(JointToolTest, ADuplicateOfATiedCrateComesUntied) {
    auto [hanging, a, b] = ropeAndWeld();
    joints().Disarm();
    spawner()->Apply_ActionID(4);
    spawner()->Apply_ActionID2(3);
    // Action 4 with sub-action 3 duplicates. Both crates tapped are the ones that carry a joint
    // component, the case where copying every component would bring along a second tie. Three
    // crates and two copies make five.
    tap(hanging);
    tap(a);
    tw.step(1);
    ASSERT_EQ(count("Box"), 5);
    EXPECT_EQ(ropes().size(), 1u);
    EXPECT_EQ(welds().size(), 1u);
    EXPECT_EQ(&ropes()[0]->entity(), hanging);
    EXPECT_EQ(&welds()[0]->entity(), a);
}

// Either body of a tie deleted and brought back by undo comes back tied; redone, the tie
// goes with it again.
TEST_F(JointToolTest, ATieComesBackWithABodyBroughtBackByUndo) {
    // The two passes differ in which end is deleted: first the connected body, then the body that
    // carries the weld component.
    for (bool holderGoes : {false, true}) {
        SCOPED_TRACE(holderGoes ? "the body holding the weld" : "the body welded to");
        Entity* a = spawn("box", {1, kBox / 2, 0});
        Entity* b = spawn("box", {1 + kBox, kBox / 2, 0});
        tw.step(5);
        joints().ArmWeld();
        tap(a);
        tap(b);
        ASSERT_EQ(welds().size(), 1u);
        // The weld sits on the first body tapped.
        Entity* gone = holderGoes ? a : b;
        Entity* stays = holderGoes ? b : a;
        chooseDelete();
        tap(gone);  // the weld
        tap(gone);  // the body
        tw.step(1);
        ASSERT_EQ(count("Box"), 1);
        undo();
        EXPECT_TRUE(welds().empty()) << "the body is back, its weld not yet";
        undo();
        ASSERT_EQ(welds().size(), 1u);
        FixedJoint* w = welds()[0];
        // The end that is not the crate that stayed. The restored weld may sit on either body, so
        // both arrangements are accepted, and the deleted crate's old pointer is not used.
        RigidBody* other =
            &w->entity() == stays ? w->connectedBody() : w->getComponent<RigidBody>();
        EXPECT_NE(other, nullptr);
        EXPECT_NE(&other->entity(), stays);
        EXPECT_TRUE(&w->entity() == stays ||
                    w->connectedBody() == stays->getComponent<RigidBody>());
        redo();
        redo();
        EXPECT_TRUE(welds().empty());
        EXPECT_EQ(count("Box"), 1);
        // The next pass spawns its crates in the same places, so the ground must be empty.
        tw->destroy(stays);
        tw.step(2);
    }
}

TEST_F(JointToolTest, ARopeTiedToABodyDeletedAndBroughtBackTiesItAgain) {
    auto [upper, lower] = crateOverCrate();
    tap(lower);
    tap(upper);  // the rope sits on the lower crate, tied to the upper one
    ASSERT_EQ(ropes().size(), 1u);
    chooseDelete();
    // One tap takes the crate and the rope goes with it, so a single undo below brings back both.
    // A weld is taken by a tap of its own and needs an undo of its own.
    tap(upper);
    tw.step(2);
    EXPECT_TRUE(ropes().empty()) << "a rope to nothing goes with what it was tied to";
    undo();
    ASSERT_EQ(ropes().size(), 1u);
    RopeJoint* rope = ropes()[0];
    EXPECT_EQ(&rope->entity(), lower);
    ASSERT_NE(rope->connectedBody(), nullptr);
    // There are only two crates, so a Box that is not the lower one must be the crate brought
    // back.
    EXPECT_EQ(rope->connectedBody()->entity().name(), "Box");
    EXPECT_NE(&rope->connectedBody()->entity(), lower);
    redo();
    tw.step(1);
    EXPECT_TRUE(ropes().empty());
}

}  // namespace
}  // namespace sb::test

namespace sb::test {
namespace {

// The menu entries hand the taps over: a tool entry arms the rope or the weld and lights up,
// any other entry gives the taps back to the interaction tool.
TEST_F(JointToolTest, MenuEntriesArmTheToolsAndHandTheTapsBack) {
    // Makes a menu entry by hand. Entries for the joint tool name it and have action -1; the crate
    // entry names no tool and has action 0.
    auto entry = [&](const char* name, const std::string& tool, int action) {
        auto* b = tw.create(name)->addComponent<ui_itemButton>();
        b->sceneTool = tool;
        b->actionID = action;
        return b;
    };
    ui_itemButton* rope = entry("RopeEntry", "rope", -1);
    ui_itemButton* weld = entry("WeldEntry", "weld", -1);
    ui_itemButton* props = entry("CrateEntry", "", 0);
    ui_itemButton* typo = entry("TypoEntry", "ropes", -1);
    tw.step(1);
    rope->Choose();
    EXPECT_EQ(joints().mode(), tool_joint::Mode::Rope);
    EXPECT_TRUE(rope->isArmed());
    EXPECT_FALSE(props->isArmed());
    weld->Choose();
    EXPECT_TRUE(weld->isArmed());
    EXPECT_FALSE(rope->isArmed());
    tapWorld({0, 0, 2});
    EXPECT_EQ(count("Prop"), 0) << "armed, a tap on the ground spawns nothing";
    props->Choose();
    EXPECT_EQ(joints().mode(), tool_joint::Mode::Off);
    EXPECT_TRUE(props->isArmed());
    tapWorld({0, 0, 2});
    EXPECT_EQ(count("Prop"), 1) << "the interaction tool has the taps again";
    // A tool name that matches nothing is logged and arms nothing. The mode was already off from
    // the entry chosen before.
    typo->Choose();
    EXPECT_TRUE(tw.log().contains("no tool \"ropes\""));
    EXPECT_EQ(joints().mode(), tool_joint::Mode::Off);
}

}  // namespace
}  // namespace sb::test

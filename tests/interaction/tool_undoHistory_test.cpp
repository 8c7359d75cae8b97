/*
 * Drives the undo history through the same taps and tool choices a player makes, then checks the
 * world after Undo and Redo. A test spawns or changes objects, steps the world so that creations
 * and deletions settle, and compares counts, transforms and velocities with values noted earlier.
 * The history and the spawner live in the loaded map, so what one action records is what the next
 * undo meets. The later tests cover objects destroyed outside the tools and the limits on steps
 * and kept copies.
 */
#include <gtest/gtest.h>

#include "interaction/sandbox_fixture.h"
#include "interaction/tool_undoHistory.h"
#include "platform/physics/hinge_joint.h"
#include "platform/scene/entity.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

// A composite object: a body with a child collider and a second body hinged to it.
const char* kCart = R"({"id": "cart", "name": "Cart", "components": [
    {"type": "RigidBody", "mass": 2, "useGravity": false}, {"type": "BoxCollider"},
    {"type": "obj_rates"}],
  "children": [
    {"name": "Seat", "transform": {"position": [0, 1, 0]}, "components": [{"type": "BoxCollider"}]},
    {"id": "wheel", "name": "Wheel", "transform": {"position": [1.5, 0, 0]}, "components": [
      {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3},
      {"type": "HingeJoint", "connectedBody": "cart"}]}]})";

class UndoTest : public SandboxTest {
protected:
    void SetUp() override {
        writeTemplate("cart", std::string(kCart));
        loadMap(
            R"("ObjectID": 1)",
            R"({"name": "History", "components": [{"type": "tool_undoHistory", "maxSteps": 50}]})");
    }
    tool_undoHistory& history() { return *find("History")->getComponent<tool_undoHistory>(); }
    // Steps once after the undo, so callers see the world a frame later and restored bodies have
    // already moved for one step.
    void undo() {
        history().Undo();
        tw.step(1);
    }
    void redo() {
        history().Redo();
        tw.step(1);
    }
    // Sub-tools used below: 1 clears all spawned objects, 2 deletes the tapped one, 3 duplicates
    // it and 4 enlarges it. The choice does nothing by itself; the following tap applies it.
    void chooseTool(int sub) {
        spawner()->Apply_ActionID(4);
        spawner()->Apply_ActionID2(sub);
    }
};

TEST_F(UndoTest, ASpawnIsTakenBackAndReplayedAsItWasWhenTakenBack) {
    tapWorld({2, 0, 3});
    ASSERT_EQ(count("Crate"), 1);
    tw.step(10);
    // Taken ten steps after the tap, because the redo must restore the place the crate had when
    // the undo removed it, not the tapped point.
    Vector3 at = find("Crate")->transform().position();
    undo();
    EXPECT_EQ(count("Crate"), 0);
    redo();
    ASSERT_EQ(count("Crate"), 1);
    expectNear(find("Crate")->transform().position(), at, 0.05f);
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().redoCount(), 0u);
}

TEST_F(UndoTest, UndoingADeleteBringsTheObjectBackAsItWasAtTheDelete) {
    Entity* crate = spawn("crate", {3, 1, 0});
    // A scale and velocity unlike a fresh crate's, so rebuilding it from its template alone would
    // fail the checks below.
    crate->transform().setLocalScale({2, 2, 2});
    tw.step(1);
    crate->getComponent<RigidBody>()->setVelocity({1, 0.5f, -2});
    tw.step(3);
    Vector3 at = crate->transform().position();
    chooseTool(2);
    tapWorld(at);
    tw.step(1);
    ASSERT_EQ(count("Crate"), 0);
    undo();
    tw.step(1);
    ASSERT_EQ(count("Crate"), 1);
    Entity* back = find("Crate");
    expectNear(back->transform().localScale(), Vector3(2, 2, 2), 1e-5f);
    expectNear(back->getComponent<RigidBody>()->velocity(), Vector3(1, 0.5f, -2), 1e-3f);
    // Two steps have run since the restore, one inside undo() and one after it. At 1 unit per
    // second along x that adds 2/60, about 0.033.
    EXPECT_NEAR(back->transform().position().x, at.x + 2 * (1.0f / 60.0f), 0.05f)
        << "it goes on from where it was";
    redo();
    EXPECT_EQ(count("Crate"), 0);
}

TEST_F(UndoTest, DeleteAllComesBackWholeWithChildrenJointsAndRagdolls) {
    Entity* cart = spawn("cart", {2, 1, 0});
    spawn("ragdoll", {-2, 1, 0});
    tw.step(1);
    chooseTool(1);
    tapWorld({0, 0, 2});
    tw.step(1);
    ASSERT_EQ(count("Cart"), 0);
    ASSERT_EQ(count("Ragdoll"), 0);
    (void)cart;
    // One undo must bring back both objects, so clearing the world counts as a single step in the
    // history.
    undo();
    ASSERT_EQ(count("Cart"), 1);
    EXPECT_EQ(count("Ragdoll"), 1);
    Entity* back = find("Cart");
    ASSERT_EQ(back->children().size(), 2u);
    auto* hinge = back->findChild("Wheel")->getComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody(), back->getComponent<RigidBody>())
        << "the joint holds the restored cart, not the deleted one";
    tw.step(30);
    // The template puts the wheel 1.5 along x from the cart. The length of the gap is compared
    // rather than its x, so a turn of the whole cart over the 30 steps does not matter.
    Vector3 gap = back->findChild("Wheel")->transform().position() - back->transform().position();
    EXPECT_NEAR(gap.magnitude(), 1.5f, 0.05f) << "the wheel is still hinged to the cart";
}

TEST_F(UndoTest, DuplicateResizeAndMaterialAreTakenBackToo) {
    Entity* crate = spawn("crate", {0, 1, 0});
    tw.step(1);
    chooseTool(3);
    tapWorld({0, 1, 0});
    EXPECT_EQ(count("Crate"), 2);
    undo();
    EXPECT_EQ(count("Crate"), 1);
    // Compares pointers: the undo must remove the copy and leave the very entity that was tapped,
    // which the rest of the test goes on using.
    EXPECT_EQ(find("Crate"), crate) << "the original stays";

    chooseTool(4);
    tapWorld({0, 1, 0});
    Vector3 grown = crate->transform().localScale();
    ASSERT_GT(grown.x, 1.2f);
    undo();
    expectNear(crate->transform().localScale(), Vector3(1, 1, 1), 1e-5f);
    // The undo of a resize has to give back the height along with the scale.
    EXPECT_NEAR(crate->transform().localPosition().y, 1.0f, 1e-3f);
    redo();
    expectNear(crate->transform().localScale(), grown, 1e-5f);

    // This setting belongs to no object and needs no tap, yet it is a step of its own: undo
    // returns it to 0 and redo sets 2 again.
    spawner()->Apply_RagdollMatID(2);
    undo();
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), 0);
    redo();
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), 2);
}

TEST_F(UndoTest, AResizeBeforeADeleteFollowsTheObjectBack) {
    Entity* crate = spawn("crate", {0, 1, 0});
    tw.step(1);
    chooseTool(4);
    tapWorld({0, 1, 0});
    chooseTool(2);
    tapWorld(crate->transform().position());
    tw.step(1);
    // The first undo brings the crate back still enlarged. The second must then find that restored
    // crate, not the deleted one the resize was recorded on, and shrink it to 1.
    undo();
    undo();
    ASSERT_EQ(count("Crate"), 1);
    expectNear(find("Crate")->transform().localScale(), Vector3(1, 1, 1), 1e-5f);
}

TEST_F(UndoTest, WhatTheGameDestroyedIsNotBroughtBack) {
    tapWorld({2, 0, 3});
    // Destroyed directly through the world, so the history is not told. The undo of the spawn then
    // finds no crate to take, and the redo has none to give back.
    tw->destroy(find("Crate"));
    tw.step(1);
    undo();
    redo();
    EXPECT_EQ(count("Crate"), 0) << "a redo does not resurrect what a blast took";

    Entity* crate = spawn("crate", {0, 1, 0});
    tw.step(1);
    chooseTool(2);
    tapWorld(crate->transform().position());
    tw.step(1);
    undo();
    ASSERT_EQ(count("Crate"), 1);
    // The same for a delete: the restored crate is destroyed behind the history's back, so redoing
    // the delete and undoing it again must leave the world empty.
    tw->destroy(find("Crate"));
    tw.step(1);
    redo();
    undo();
    EXPECT_EQ(count("Crate"), 0) << "nor does an undo once the game took it";
}

TEST_F(UndoTest, HistoryIsBoundedAndANewActionClearsRedo) {
    // Five spawns against a limit of 3 leave the last three on record. Of the five undos three
    // take effect, so 5 - 3 = 2 crates stay and three steps wait for redo.
    history().maxSteps = 3;
    for (int i = 0; i < 5; ++i)
        tapWorld({-4.0f + 2.0f * i, 0, 3});
    EXPECT_EQ(history().undoCount(), 3u);
    for (int i = 0; i < 5; ++i)
        undo();
    EXPECT_EQ(count("Crate"), 2) << "the two oldest spawns are forgotten";
    EXPECT_EQ(history().redoCount(), 3u);
    // A new action drops the three waiting redo steps, and with them the copies kept for replaying
    // those spawns.
    tapWorld({0, 0, 5});
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_EQ(history().keptEntities(), 0) << "the forgotten copies are released";

    history().maxKeptEntities = 2;
    spawner()->Apply_ActionID(0);
    chooseTool(2);
    // The braced list is built before the loop body first runs, so all three crates stand in the
    // world before the first is deleted. Three deletions against a limit of 2 force at least one
    // kept copy out.
    for (Entity* e :
         {spawn("crate", {-3, 1, 0}), spawn("crate", {0, 1, 0}), spawn("crate", {3, 1, 0})}) {
        tw.step(1);
        tapWorld(e->transform().position());
        tw.step(1);
    }
    EXPECT_LE(history().keptEntities(), 2);
}

}  // namespace
}  // namespace sb::test

/*
 * Checks what the interaction tool does to bodies in a small map: push, delete, clear, duplicate
 * and resize. Once action 4 is selected, sub-action 0 pushes, 1 clears, 2 deletes, 3 duplicates, 4
 * enlarges and 5 shrinks. A test either taps the screen, so that the tool finds the body itself
 * and remembers it in pushObj, or sets pushObj directly and runs the chosen action. Results are
 * read back from velocities, transforms, entity counts, the log and the recorded sounds.
 */
#include <gtest/gtest.h>

#include "interaction/Button_DeleteAll.h"
#include "interaction/sandbox_fixture.h"
#include "platform/core/text_form.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

class ToolTest : public SandboxTest {
protected:
    void SetUp() override {
        // Both carts share the tag that selects the cart push; only this one has the components
        // that make a sound.
        writeTemplate("cart", R"({"name": "Cart", "tag": "Obj_cart", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
            {"type": "AudioSource"}, {"type": "Sound_cartPush", "cartPush": "sounds/cart_push.wav"}]})");
        writeTemplate("silent_cart", R"({"name": "SilentCart", "tag": "Obj_cart", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})");
        // A figure whose parts carry their own bodies, with traits on its root.
        writeTemplate("figure", R"({"name": "Figure", "components": [{"type": "obj_rates"}],
          "children": [{"name": "Arm", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]}]})");
        // Has a body but no obj_rates, so it stands for objects that may be neither duplicated nor
        // resized.
        writeTemplate("plain", R"({"name": "Plain", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})");
        loadMap();
        spawner()->Apply_ActionID(4);
    }
    void useTool(int sub) { spawner()->Apply_ActionID2(sub); }
    // Remembers a body as a press on it would, then runs the selected tool.
    void actOn(Entity* e) {
        // Only the body is set here. No ray is cast, so a remembered surface normal stays as the
        // last tap left it.
        spawner()->pushObj = e->getComponent<RigidBody>();
        spawner()->ChooseAction4();
    }
};

TEST_F(ToolTest, PushesLiftAndDriveIntoTheSurfaceScaledByPowerAndRagdollFactor) {
    struct Case {
        const char* tag;
        int pushLevel;
        // Levels 1, 2 and 3 give 0.5, 1 and 1.5, and the "dude" tag multiplies by 6: level 3 on a
        // ragdoll is 1.5 * 6 = 9.
        float factor;  // push power multiplier times the ragdoll factor
    };
    const Case cases[] = {{"Untagged", 2, 1.0f},
                          {"Untagged", 1, 0.5f},
                          {"Untagged", 3, 1.5f},
                          {"dude", 2, 6.0f},
                          {"dude", 3, 9.0f}};
    useTool(0);
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    RigidBody* rb = crate->getComponent<RigidBody>();
    tw.step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at level " + std::to_string(c.pushLevel));
        // The cases go down as well as up (2 to 1, 3 to 2), so this loop relies on IncreasePush
        // wrapping round after the highest level.
        while (staticSettingsHolder::Get_PushValue() != c.pushLevel)
            staticSettingsHolder::IncreasePush();
        crate->setTag(c.tag);
        // The previous push has moved the crate, and tapWorld runs frames before it acts. Pose and
        // both velocities are reset so that the tap meets the same face of a body at rest.
        crate->transform().setPositionAndRotation({0.0f, 1.0f, 0.0f}, Quaternion::identity());
        rb->setVelocity(Vector3::zero());
        rb->setAngularVelocity(Vector3::zero());
        tapWorld({0.0f, 1.0f, -0.5f});
        // Impulses of 10 up and 30 into the front face, on a body of mass 2.
        expectNear(rb->velocity(), Vector3(0.0f, 5.0f, 15.0f) * c.factor, 1e-2f);
        // The tapped point is half a metre in front of the centre, so a lift applied there would
        // spin the crate. No spin means the impulses act through the centre of mass.
        expectNear(rb->angularVelocity(), Vector3::zero(), 1e-3f);
    }
    // A press into the sky pushes the remembered body again, along the remembered normal.
    rb->setVelocity(Vector3::zero());
    tapSky();
    // The tag and level of the last case still hold, so the factor is 9: 45 up and 135 forward.
    expectNear(rb->velocity(), Vector3(0.0f, 5.0f, 15.0f) * 9.0f, 1e-2f);
}

TEST_F(ToolTest, ACartRollsAlongItsOwnScaledSidewaysAxisWhereverItIsTapped) {
    useTool(0);
    Entity* cart = spawn("cart", {0.0f, 1.0f, 0.0f});
    // The turn and the doubled width make the cart's sideways axis differ from world X in both
    // direction and length, so a push along a plain unit axis would fail the test.
    cart->transform().setRotation(Quaternion::euler(0.0f, 30.0f, 0.0f));
    cart->transform().setLocalScale({2.0f, 1.0f, 1.0f});
    RigidBody* rb = cart->getComponent<RigidBody>();
    tw.step(1);
    Vector3 axis = cart->transform().transformVector(Vector3::right());
    ASSERT_NEAR(axis.magnitude(), 2.0f, 1e-4f);

    // Both points are given in the cart's own space, so they follow its rotation and scale.
    Vector3 front = cart->transform().transformPoint({0.0f, 0.0f, -0.5f});
    Vector3 side = cart->transform().transformPoint({-0.5f, 0.0f, -0.2f});
    for (Vector3 point : {front, side}) {
        rb->setVelocity(Vector3::zero());
        tapWorld(point);
        ASSERT_EQ(spawner()->pushObj.get(), rb);
        // The axis keeps the scale, so its length is 2 and the cart's speed is 0.2. The velocity
        // is cleared before each tap, otherwise the second push would add to the first.
        expectNear(rb->velocity(), axis * 0.1f, 1e-3f);
    }
    // The log holds the full axis, before the factor 0.1, once for each of the two taps.
    EXPECT_EQ(tw.log().count("Вектор тележки:" + toText(axis)), 2) << tw.log().dump();
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[0].clip, "sounds/cart_push.wav");
    EXPECT_EQ(played()[0].source, "Cart");
}

TEST_F(ToolTest, ACartWithoutItsSoundIsStillPushed) {
    useTool(0);
    Entity* cart = spawn("silent_cart", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    actOn(cart);
    // Unrotated and at scale one, the axis is (1, 0, 0), which leaves 0.1 along X.
    expectNear(cart->getComponent<RigidBody>()->velocity(), {0.1f, 0.0f, 0.0f});
    EXPECT_TRUE(played().empty());
}

TEST_F(ToolTest, ToolsDoNothingWithoutABodyOrAfterItWasDeleted) {
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    Entity* other = spawn("crate", {3.0f, 1.0f, 0.0f});
    tw.step(1);
    useTool(0);
    // This push makes the tool remember the crate, which is then destroyed; the extra frame
    // completes the removal.
    tapWorld({0.0f, 1.0f, -0.5f});
    tw->destroy(crate);
    tw.step(1);
    size_t before = tw->scene().entityCount();
    // Sub-action 1 is left out because it clears around a centre and needs no remembered body.
    // Each sky tap hits nothing, so the other tools have only the deleted crate to fall back on.
    for (int sub : {0, 2, 3, 4, 5}) {
        useTool(sub);
        tapSky();
    }
    EXPECT_EQ(tw->scene().entityCount(), before);
    EXPECT_EQ(other->getComponent<RigidBody>()->velocity(), Vector3::zero());
    EXPECT_EQ(other->transform().localScale(), Vector3::one());

    // Deleted earlier in the same frame: the other tools see it as gone already.
    spawner()->pushObj = other->getComponent<RigidBody>();
    // No frame runs between these calls, so the entity is marked as destroyed but can still be
    // read by the checks below.
    spawner()->DeleteObject();
    spawner()->AddForceToPointClicked();
    spawner()->action_duplicate();
    spawner()->action_changeSizeOfObj(true);
    EXPECT_EQ(other->getComponent<RigidBody>()->velocity(), Vector3::zero());
    EXPECT_EQ(other->transform().localScale(), Vector3::one());
    // count skips entities marked as destroyed, so zero shows both that the crate was deleted and
    // that no copy was made.
    EXPECT_EQ(count("Crate"), 0);
}

TEST_F(ToolTest, DeleteRemovesTheWholeHierarchyOrADetachedPartAlone) {
    useTool(2);
    spawn("figure", {0.0f, 0.0f, 0.0f});
    spawn("figure", {4.0f, 0.0f, 0.0f});
    tw.step(1);
    // The tap lands on the front of the first figure's arm. The body hit belongs to the child, yet
    // the root must go with it, which leaves one figure and one arm.
    tapWorld({0.0f, 1.0f, -0.5f});
    tw.step(1);
    EXPECT_EQ(count("Figure"), 1);
    EXPECT_EQ(count("Arm"), 1);

    Entity* arm = find("Arm");
    // Once detached, the arm is its own root. The next tap aims at its old place, so it relies on
    // the arm keeping its world position.
    arm->setParent(nullptr);
    tapWorld({4.0f, 1.0f, -0.5f});
    tw.step(1);
    EXPECT_EQ(count("Arm"), 0);
    EXPECT_EQ(count("Figure"), 1);
}

// Runs the same expectations through two routes: true calls the button component, false goes
// through the tool.
class DeleteAllTest : public SandboxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteAllTest, ClearsBodiesNearTheCentreAndEveryRagdollButKeepsFixedGeometry) {
    // The sphere has radius 5 around (0, 1, 0). The wall lies 2 away and is inside it, but has no
    // RigidBody; the dude is 60 away and can only be removed by its tag.
    loadMap("", R"({"id": "wall", "name": "Wall", "transform": {"position": [2, 1, 0]},
                    "components": [{"type": "BoxCollider"}]},
                  {"id": "button", "name": "Button", "components": [
                    {"type": "Button_DeleteAll", "pointOfDeletion": "centre", "RadiusOfSphere": 5}]},
                  {"id": "farDude", "name": "FarDude", "tag": "dude",
                   "transform": {"position": [0, 1, 60]}})");
    // The handle has a collider but no body of its own, so it must disappear together with the
    // root that carries the body.
    writeTemplate("compound", R"({"name": "Compound", "components": [
        {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}],
      "children": [{"name": "Handle", "transform": {"position": [1, 0, 0]},
                    "components": [{"type": "BoxCollider"}]}]})");
    spawn("crate", {0.0f, 1.0f, 0.0f});
    spawn("compound", {-3.0f, 1.0f, 0.0f});
    // Renamed so that it can be counted apart from the near crate; at 15 from the centre it is
    // outside the sphere.
    spawn("crate", {0.0f, 1.0f, 15.0f})->setName("FarCrate");
    tw.step(1);
    if (GetParam()) {
        find("Button")->getComponent<Button_DeleteAll>()->DeleteAll();
    } else {
        spawner()->Apply_ActionID(4);
        spawner()->Apply_ActionID2(1);
        // Clearing needs no target, so a tap that hits nothing is enough to trigger it.
        tapSky();
    }
    tw.step(1);
    EXPECT_EQ(count("Crate"), 0);
    EXPECT_EQ(count("Compound"), 0);
    EXPECT_EQ(count("Handle"), 0);
    EXPECT_EQ(count("FarDude"), 0);
    EXPECT_EQ(count("FarCrate"), 1);
    EXPECT_EQ(count("Wall"), 1);
    EXPECT_EQ(count("Ground"), 1);
}

TEST_P(DeleteAllTest, DoesNothingWithoutACentre) {
    // The null replaces the centre that the map gives the tool by default, and the button is given
    // none. Even the ragdoll stays, although with a centre its distance would not matter.
    loadMap(R"("pointOfDeletion": null)", R"({"id": "button", "name": "Button",
        "components": [{"type": "Button_DeleteAll"}]},
        {"id": "dude", "name": "Dude", "tag": "dude"})");
    spawn("crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    if (GetParam())
        find("Button")->getComponent<Button_DeleteAll>()->DeleteAll();
    else
        spawner()->DeleteAll();
    tw.step(1);
    EXPECT_EQ(count("Crate"), 1);
    EXPECT_EQ(count("Dude"), 1);
}

INSTANTIATE_TEST_SUITE_P(ToolAndButton, DeleteAllTest, ::testing::Bool());

TEST_F(ToolTest, DuplicatesLandOneUnitTowardsMinusZKeepingScaleAndRotation) {
    useTool(3);
    Entity* crate = spawn("crate", {1.0f, 1.0f, 0.0f});
    // The 45 degree turn tells an offset along world Z from one along the crate's own axis.
    crate->transform().setRotation(Quaternion::euler(0.0f, 45.0f, 0.0f));
    crate->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    tw.step(1);
    tapWorld({1.0f, 1.0f, -0.75f});
    ASSERT_EQ(count("Crate"), 2);
    // Copies the original again, so both copies share one spot. No frame runs before the checks,
    // so the overlapping bodies cannot push each other apart first.
    actOn(crate);
    ASSERT_EQ(count("Crate"), 3);
    int atMinusOne = 0;
    Entity* copy = nullptr;
    tw->scene().forEachEntity([&](Entity& e) {
        if (e.name() != "Crate" || &e == crate) return;
        copy = &e;
        expectNear(e.transform().position(), {1.0f, 1.0f, -1.0f});
        EXPECT_LT(Quaternion::angle(e.transform().rotation(), crate->transform().rotation()),
                  0.01f);
        expectNear(e.transform().localScale(), {1.5f, 1.5f, 1.5f});
        EXPECT_EQ(e.parent(), nullptr);
        ++atMinusOne;
    });
    EXPECT_EQ(atMinusOne, 2);
    // The offset counts from the body acted on: a copy at z = -1 gives the next one at z = -2.
    actOn(copy);
    Entity* third = nullptr;
    tw->scene().forEachEntity([&](Entity& e) {
        // Keeps the last match, so it relies on the newest entity being visited last.
        if (e.name() == "Crate") third = &e;
    });
    expectNear(third->transform().position(), {1.0f, 1.0f, -2.0f});
}

TEST_F(ToolTest, DuplicateFollowsTheTraits) {
    useTool(3);
    Entity* figure = spawn("figure", {0.0f, 0.0f, 0.0f});
    Entity* plain = spawn("plain", {4.0f, 1.0f, 0.0f});
    tw.step(1);
    // Traits on the root copy the whole figure from a tap on its arm.
    actOn(figure->findChild("Arm"));
    EXPECT_EQ(count("Figure"), 2);
    EXPECT_EQ(count("Arm"), 2);
    // No traits: nothing.
    actOn(plain);
    EXPECT_EQ(count("Plain"), 1);
    // A named stand-in is copied instead; once it is gone the carrier is copied again.
    obj_rates* traits = figure->getComponent<obj_rates>();
    traits->obj_to_duplicate = plain;
    actOn(figure->findChild("Arm"));
    EXPECT_EQ(count("Plain"), 2);
    EXPECT_EQ(count("Figure"), 2);
    tw->destroy(plain);
    tw.step(1);
    actOn(figure->findChild("Arm"));
    EXPECT_EQ(count("Figure"), 3);
    // Forbidden: nothing.
    traits->Can_be_duplicated = false;
    actOn(figure->findChild("Arm"));
    EXPECT_EQ(count("Figure"), 3);
}

TEST_F(ToolTest, EnlargeThenShrinkLeavesThreeQuartersAndOneUnitHigher) {
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    useTool(4);
    tapWorld({0.0f, 1.0f, -0.5f});
    // Enlarging multiplies by 1.5 and lifts by 1; shrinking multiplies by 0.5 without moving.
    // Together that is 1.5 * 0.5 = 0.75 at height 1 + 1 = 2.
    expectNear(crate->transform().localScale(), {1.5f, 1.5f, 1.5f});
    useTool(5);
    actOn(crate);
    expectNear(crate->transform().localScale(), {0.75f, 0.75f, 0.75f});
    expectNear(crate->transform().position(), {0.0f, 2.0f, 0.0f});
}

TEST_F(ToolTest, ResizeActsOnTheTraitCarrierWithItsOwnFactorsOrNotAtAll) {
    Entity* figure = spawn("figure", {0.0f, 0.0f, 0.0f});
    Entity* plain = spawn("plain", {4.0f, 1.0f, 0.0f});
    tw.step(1);
    obj_rates* traits = figure->getComponent<obj_rates>();
    traits->changeSize_scaleMultiplier = 2.0f;
    traits->changeSize_posChange_up = 0.25f;
    useTool(4);
    actOn(figure->findChild("Arm"));
    // The object's multiplier joins the tool's factor: 1.5 * 2 = 3, and the lift is its own 0.25
    // instead of 1.
    expectNear(figure->transform().localScale(), {3.0f, 3.0f, 3.0f});
    expectNear(figure->transform().position(), {0.0f, 0.25f, 0.0f});
    useTool(5);
    actOn(figure->findChild("Arm"));
    // Shrinking uses the multiplier too: 0.5 * 2 = 1, so the scale stays at 3.
    expectNear(figure->transform().localScale(), {3.0f, 3.0f, 3.0f});
    expectNear(figure->transform().position(), {0.0f, 0.25f, 0.0f});

    traits->Can_be_sizeChanged = false;
    actOn(figure->findChild("Arm"));
    actOn(plain);
    expectNear(figure->transform().localScale(), {3.0f, 3.0f, 3.0f});
    EXPECT_EQ(plain->transform().localScale(), Vector3::one());
}

TEST_F(ToolTest, ResizeStopsAtSixtyFourTimesTheObjectsOwnScaleEitherWay) {
    // The uneven own scale shows that the limits are relative to it. There is no MeshRenderer, so
    // the limit on drawn size does not interfere when the short sides shrink to about 2.8 cm.
    writeTemplate("long_crate", R"({"name": "Crate", "transform": {"scale": [2, 1, 1]},
        "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
                       {"type": "obj_rates"}]})");
    Entity* crate = spawn("long_crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    useTool(4);
    // 1.5^10 is about 57.7; the eleventh step would pass 64.
    for (int i = 0; i < 14; ++i)
        actOn(crate);
    float grown = 1.0f;
    for (int i = 0; i < 10; ++i)
        grown *= 1.5f;
    expectNear(crate->transform().localScale(), Vector3(2.0f, 1.0f, 1.0f) * grown, 1e-2f);
    // Ten accepted steps lift the crate from 1 to 11. The four refused ones neither scale nor lift
    // it, and each writes a log line.
    expectNear(crate->transform().position(), {0.0f, 11.0f, 0.0f});
    EXPECT_EQ(tw.log().count("resize stopped"), 4) << tw.log().dump();

    // A copy of the grown crate keeps the original's band.
    useTool(3);
    actOn(crate);
    Entity* copy = nullptr;
    tw->scene().forEachEntity([&](Entity& e) {
        if (e.name() == "Crate" && &e != crate) copy = &e;
    });
    ASSERT_TRUE(copy);
    useTool(4);
    // If the copy took its current scale as its own, this step would be allowed. Measured against
    // the original's, 57.7 * 1.5 is about 86.5 and is refused.
    actOn(copy);
    expectNear(copy->transform().localScale(), Vector3(2.0f, 1.0f, 1.0f) * grown, 1e-2f);

    // Shrinking: 1/64 is still allowed, half of it is not.
    useTool(5);
    for (int i = 0; i < 20; ++i)
        actOn(crate);
    // Eleven halvings stay above 1/64 of the own scale, the twelfth would not.
    expectNear(crate->transform().localScale(), Vector3(2.0f, 1.0f, 1.0f) * (grown / 2048.0f),
               1e-4f);
    // Growing gave four refusals and the copy one, so a count above five proves that shrinking was
    // stopped as well.
    EXPECT_GT(tw.log().count("resize stopped"), 5);
}

TEST_F(ToolTest, EnlargingNeverCarriesAFallenChildBodyThroughTheFloor) {
    // A tower on a kinematic base 6 m up (as on a platform) whose block has fallen to the
    // ground but is still its child: growing the tower about its base (and lifting it 1 m)
    // would move the block from 0.5 m to 1.25 m below the floor.
    writeTemplate("tower", R"({"name": "Tower", "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 0.2, 2]},
        {"type": "obj_rates"}],
      "children": [{"name": "Block", "transform": {"position": [3, 0.5, 0]}, "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider"}]}]})");
    Entity* tower = spawn("tower", {0.0f, 6.0f, 0.0f});
    Entity* block = tower->findChild("Block");
    // The block starts beside the base, at x = 3 where the base ends at x = 1, so nothing catches
    // it on its way down.
    tw.seconds(2.5f);
    ASSERT_NEAR(block->transform().position().y, 0.5f, 0.05f) << "the block fell to the ground";
    useTool(4);
    actOn(tower);
    // The refusal covers the whole tower: the base keeps its scale too, not just the block.
    EXPECT_EQ(tower->transform().localScale(), Vector3::one());
    EXPECT_EQ(tw.log().count("resize stopped: it would push \"Block\" into the map"), 1)
        << tw.log().dump();
    tw.seconds(2.0f);
    EXPECT_GT(block->transform().position().y, 0.4f);

    // Standing on its base, the same tower grows as before.
    Entity* standing = spawn("tower", {6.0f, 0.2f, 0.0f});
    // Puts the block on top of the base: its bottom is at 0.2 + 0.6 - 0.5 = 0.3, level with the
    // base's upper face, so growing moves it away from the floor.
    standing->findChild("Block")->transform().setLocalPosition({0.0f, 0.6f, 0.0f});
    tw.step(1);
    actOn(standing);
    expectNear(standing->transform().localScale(), {1.5f, 1.5f, 1.5f});
}

TEST_F(ToolTest, ShrinkingStopsBeforeADrawnObjectIsLessThanFiveCentimetresAcross) {
    // Half a metre across: 25, 12.5 and 6.25 cm are allowed, 3.1 cm is not.
    writeTemplate("drawn_crate", R"({"name": "Crate", "transform": {"scale": [0.5, 0.5, 0.5]},
        "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
                       {"type": "obj_rates"}, {"type": "MeshRenderer", "mesh": "box"}]})");
    Entity* crate = spawn("drawn_crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    useTool(5);
    for (int i = 0; i < 6; ++i)
        actOn(crate);
    // Three halvings take 0.5 to 0.0625 and the other three presses are refused. That is only an
    // eighth of the own scale, so the 1/64 limit is not what stops it.
    expectNear(crate->transform().localScale(), Vector3::one() * 0.0625f, 1e-5f);
    EXPECT_EQ(tw.log().count("resize stopped"), 3) << tw.log().dump();
}

}  // namespace
}  // namespace sb::test

/*
 * Drives the placing tool through simulated presses and checks what each press creates, remembers
 * or ignores. The PickTest cases start from a freshly loaded map, arm an action, tap a world or
 * screen point, then read back entities, velocities, sounds or the tool's posOfRaycast (near
 * point) and pointOfRaycast (hit point). Arming has to come before the tap, because the press runs
 * whatever action is set at that moment. TouchLayoutTest sends taps and drags through a touch
 * field and a blocking panel instead. The last test samples the two random offset helpers in
 * worlds of their own.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "camera/FixedTouchField.h"
#include "interaction/VectorHelper01.h"
#include "interaction/VectorHelper02.h"
#include "interaction/sandbox_fixture.h"
#include "platform/core/text_form.h"
#include "platform/scene/entity.h"
#include "platform/ui/event_system.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

class PickTest : public SandboxTest {
protected:
    void SetUp() override { loadMap(); }

    // The entity of that name created most recently.
    Entity* newest(const std::string& name) {
        Entity* last = nullptr;
        // Each match overwrites the one before, so the answer is the last one visited, which is
        // the newest only while entities are visited in creation order. Entities already marked
        // destroyed are skipped, and the result is null when none is left.
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) last = &e;
        });
        return last;
    }
    // Writes all three choices every time, so a case cannot inherit the sub-action or catalogue
    // index of the one before it.
    void select(int action, int sub, int object = 0) {
        spawner()->Apply_ActionID(action);
        spawner()->Apply_ActionID2(sub);
        spawner()->Apply_ObjectID(object);
    }
};

TEST_F(PickTest, CatalogueActionsCreateTheirEntryAtTheHitPointUnturned) {
    struct Case {
        int action, sub;
        const char* created;
    };
    // Sub-actions 7, 3 and 9 show that actions 0, 2 and 5 create their entry whatever the
    // sub-action is. Action 1 does depend on it: 0 creates the bomb at the hit point, while 1
    // throws it.
    const Case cases[] = {{0, 0, "Prop"},    {0, 7, "Prop"},    {1, 0, "Bomb"},
                          {2, 3, "Ragdoll"}, {3, 0, "Special"}, {5, 9, "Structure"}};
    // Raised by 2 before each use, so the six cases land at x = -3, -1, 1, 3, 5 and 7.
    float x = -5.0f;
    for (const Case& c : cases) {
        // A fresh spot each time: the ray must not meet what the last case created.
        const Vector3 ground{x += 2.0f, 0.0f, 2.0f};
        SCOPED_TRACE(std::string(c.created) + " from action " + std::to_string(c.action));
        select(c.action, c.sub);
        int before = count(c.created);
        tapWorld(ground);
        ASSERT_EQ(count(c.created), before + 1);
        Entity* e = newest(c.created);
        expectNear(e->transform().position(), ground, 1e-2f);
        EXPECT_EQ(e->transform().rotation(), Quaternion::identity());
    }
}

TEST_F(PickTest, ActionsOutsideTheTableAndUnknownSubActionsDoNothing) {
    // 1 with 3 is what is left after the duplicate tool if nobody resets the shared sub-action.
    const std::pair<int, int> cases[] = {{1, 3}, {1, 2}, {4, 9}, {4, -1}, {7, 0}, {-1, 0}};
    for (auto [action, sub] : cases) {
        SCOPED_TRACE(std::to_string(action) + "/" + std::to_string(sub));
        select(action, sub);
        size_t before = tw->scene().entityCount();
        tapWorld({0.0f, 0.0f, 3.0f});
        // One more step, so that anything created or removed late would still show in the count.
        tw.step(1);
        EXPECT_EQ(tw->scene().entityCount(), before);
    }
}

TEST_F(PickTest, IndicesOutsideTheCatalogueOrOnAnEmptyEntryCreateNothing) {
    // The props catalogue holds a prop, a crate and an empty entry.
    for (int object : {3, 2, -1, 100}) {
        // 3 is the first index past the three entries and 2 is the empty one.
        SCOPED_TRACE(object);
        select(0, 0, object);
        size_t before = tw->scene().entityCount();
        tapWorld({0.0f, 0.0f, 3.0f});
        EXPECT_EQ(tw->scene().entityCount(), before);
    }
    // The same tap with a valid index does create, so the unchanged counts above come from the
    // index and not from a press that missed.
    select(0, 0, 0);
    tapWorld({0.0f, 0.0f, 3.0f});
    EXPECT_EQ(count("Prop"), 1);
}

TEST_F(PickTest, NearPointLiesOneUnitAlongTheViewAndHitPointOnTheGround) {
    const Vector2 screen{700.0f, 250.0f};
    tapScreen(screen);
    Camera* cam = camera();
    Vector3 near = spawner()->posOfRaycast;
    // The 1 is depth along the view direction, not distance from the camera, which is why the next
    // check measures it with a dot product against forward.
    expectNear(near, cam->screenToWorldPoint({screen.x, screen.y, 1.0f}));
    EXPECT_NEAR(Vector3::dot(near - cam->transform().position(), cam->transform().forward()), 1.0f,
                1e-4f);
    Vector3 hit = spawner()->pointOfRaycast;
    EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
    // On the pointer's ray, beyond the near point.
    Ray ray = cam->screenPointToRay(screen);
    // Projects the hit point onto the ray and takes the ray's point at that distance. The two
    // coincide only if the hit point lies on the ray.
    Vector3 along = ray.getPoint(Vector3::dot(hit - ray.origin, ray.direction));
    expectNear(along, hit, 1e-2f);
}

TEST_F(PickTest, ASkyPressCreatesAtTheWorldPointAheadOfTheOrigin) {
    tapSky();
    // A tolerance of 0, since the fallback is a fixed point and owes nothing to the pressed pixel.
    expectNear(spawner()->pointOfRaycast, {0.0f, 0.0f, 1.0f}, 0.0f);
    ASSERT_EQ(count("Prop"), 1);
    expectNear(newest("Prop")->transform().position(), {0.0f, 0.0f, 1.0f}, 0.0f);
}

// A miss keeps the remembered pair, while a hit replaces both halves, even when the surface has no
// body. Here the crate's front face gives its body and (0, 0, -1), the sky changes nothing, and
// the ground gives no body and (0, 1, 0).
TEST_F(PickTest, RemembersTheTappedBodyAndNormalUntilARayHitsSomethingElse) {
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    spawner()->Apply_ActionID(9);  // picks only
    tapWorld({0.0f, 1.0f, -0.5f});
    EXPECT_EQ(spawner()->pushObj.get(), crate->getComponent<RigidBody>());
    expectNear(spawner()->pushNormal, {0.0f, 0.0f, -1.0f});

    tapSky();
    EXPECT_EQ(spawner()->pushObj.get(), crate->getComponent<RigidBody>());
    expectNear(spawner()->pushNormal, {0.0f, 0.0f, -1.0f});

    tapWorld({3.0f, 0.0f, 5.0f});
    EXPECT_FALSE(spawner()->pushObj);
    expectNear(spawner()->pushNormal, {0.0f, 1.0f, 0.0f});
}

TEST_F(PickTest, APressOnAChildColliderOfACompoundLeavesNoBody) {
    writeTemplate("compound", R"({"name": "Compound", "components": [
        {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}],
      "children": [{"name": "Handle", "transform": {"position": [2, 0, 0]},
                    "components": [{"type": "BoxCollider"}]}]})");
    Entity* crate = spawn("crate", {-3.0f, 1.0f, 0.0f});
    spawn("compound", {1.0f, 1.0f, 0.0f});
    tw.step(1);
    spawner()->Apply_ActionID(9);
    // Fills pushObj first, so that the empty result below shows it was cleared and not merely
    // never set. The handle sits at x = 1 + 2 = 3 and has a collider but no RigidBody of its own;
    // the body is on its parent.
    tapWorld({-3.0f, 1.0f, -0.5f});
    ASSERT_EQ(spawner()->pushObj.get(), crate->getComponent<RigidBody>());
    tapWorld({3.0f, 1.0f, -0.5f});
    // The message dereferences pushObj, which works because it is evaluated only when the check
    // fails, and then there is a body.
    EXPECT_FALSE(spawner()->pushObj) << spawner()->pushObj->entity().name();
}

TEST_F(PickTest, AThrowStartsAtTheNearPointAtThrowForceTowardsTheHitPoint) {
    select(1, 1);
    const Vector3 target{2.0f, 0.0f, 6.0f};
    tapWorld(target);
    Entity* bomb = newest("Bomb");
    ASSERT_TRUE(bomb);
    Vector3 near = spawner()->posOfRaycast;
    // Must be read straight after the tap: at a speed of 500, a hundredth of a second of flight
    // would already move the bomb 5 units.
    expectNear(bomb->transform().position(), near);
    Vector3 towards = (spawner()->pointOfRaycast - near).normalized();
    expectNear(bomb->transform().forward(), towards);
    expectNear(bomb->getComponent<RigidBody>()->velocity(), towards * 500.0f, 0.05f);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "sounds/swing_1.wav");
    EXPECT_EQ(played()[0].source, "Tool");
}

TEST_F(PickTest, ASkyThrowFliesTowardsTheWorldPointAheadOfTheOriginAndSoundOffIsSilent) {
    // This flips a static setting instead of switching it off, so the test relies on sound being
    // on at the start.
    staticSettingsHolder::Change_SoundStatus();
    select(1, 1);
    tapSky();
    Entity* bomb = newest("Bomb");
    ASSERT_TRUE(bomb);
    Vector3 towards = (Vector3(0.0f, 0.0f, 1.0f) - spawner()->posOfRaycast).normalized();
    expectNear(bomb->getComponent<RigidBody>()->velocity(), towards * 500.0f, 0.05f);
    EXPECT_TRUE(played().empty());
}

TEST_F(PickTest, APlacedBombStandsBesideTheNearPointAtItsDepthAimedAtTheHitPoint) {
    select(6, 0);
    const Transform& view = camera()->transform();
    // The offset from the near point is random, so the bounds are checked over many placements.
    for (int i = 0; i < 40; ++i) {
        tapWorld({0.0f, 0.0f, 5.0f});
        Entity* bomb = newest("Bomb");
        ASSERT_TRUE(bomb);
        Vector3 near = spawner()->posOfRaycast;
        Vector3 p = bomb->transform().position();
        // Equal view depth means the offset lies in the plane facing the camera, with no part
        // towards or away from it.
        EXPECT_NEAR(view.inverseTransformPoint(p).z, view.inverseTransformPoint(near).z, 1e-3f);
        float apart = Vector3::distance(p, near);
        EXPECT_GE(apart, 3.0f - 1e-3f);
        // The farthest offset is 4 sideways and 4 up, and the root of 16 + 16 is about 5.66.
        EXPECT_LE(apart, std::sqrt(32.0f) + 1e-3f);
        expectNear(bomb->transform().forward(), (spawner()->pointOfRaycast - p).normalized());
        EXPECT_EQ(bomb->getComponent<RigidBody>()->velocity(), Vector3::zero());
        // Clears the spot, so the next press is not aimed at this bomb and newest cannot return it
        // again.
        tw->destroy(bomb);
    }
    EXPECT_TRUE(played().empty());
}

TEST_F(SandboxTest, PressesOnTheUiOrWithoutAnEventSystemAreNotHandled) {
    // A menu button over the lower left corner of the screen.
    loadMap("", R"({"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"id": "button", "name": "MenuButton", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [400, 400]},
          {"type": "Image"}, {"type": "Button"}]}]})");
    tapScreen({20.0f, 20.0f});
    // The button being selected shows that the press did arrive and was taken by the UI, so the
    // zero count is not just a tap that went nowhere.
    EXPECT_EQ(find("EventSystem")->getComponent<EventSystem>()->currentSelectedGameObject(),
              find("MenuButton"));
    EXPECT_EQ(count("Prop"), 0);
    tapWorld({0.0f, 0.0f, 3.0f});
    EXPECT_EQ(count("Prop"), 1);

    // Without an active event system the press is dropped, not passed on to the scene, so the
    // count stays at 1.
    find("EventSystem")->setActive(false);
    tapWorld({2.0f, 0.0f, 3.0f});
    EXPECT_EQ(count("Prop"), 1);
}

// The phone layout: a clear touch field over the whole screen (it turns the camera and must
// not keep taps from the scene) and a menu panel in the lower left that blocks the scene,
// with a disabled button on it.
class TouchLayoutTest : public SandboxTest {
protected:
    void SetUp() override {
        loadMap("", R"({"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [
            {"name": "TouchField", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "FixedTouchField"}]},
            {"name": "Panel", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "sizeDelta": [400, 400]},
              {"type": "Image", "blocksScene": true}],
             "children": [{"name": "Disabled", "components": [
               {"type": "RectTransform", "sizeDelta": [100, 100]},
               {"type": "Image"}, {"type": "Button", "interactable": false}]}]}]})");
    }
    // Uses the camera's pose at the time of the call, so an aim has to be taken before the camera
    // is turned.
    Vector2 screenOf(Vector3 p) {
        Vector3 s = camera()->worldToScreenPoint(p);
        return {s.x, s.y};
    }
};

TEST_F(TouchLayoutTest, ATapOnTheFieldSpawnsWhereItWasAimedAndADragOnlyTurns) {
    tapWorld({1.0f, 0.0f, 3.0f});
    ASSERT_EQ(count("Prop"), 1);
    expectNear(find("Prop")->transform().position(), {1.0f, 0.0f, 3.0f}, 1e-3f);

    // The camera turns between the press and the release: the tap still lands where the
    // finger first pointed.
    Vector2 aim = screenOf({-2.0f, 0.0f, 4.0f});
    input().touchDown(0, aim);
    // The press needs a step of its own while the camera still faces the aim; turning it first
    // would make the same pixel point elsewhere.
    tw.step();
    camera()->transform().setEulerAngles({0.0f, 25.0f, 0.0f});
    input().touchUp(0, aim);
    tw.step();
    camera()->transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(count("Prop"), 2);
    bool landedAtTheAim = false;
    // Two entities are now called Prop, so the new one is looked up by position instead of by
    // name.
    tw->scene().forEachEntity([&](Entity& e) {
        if (e.name() == "Prop" &&
            (e.transform().position() - Vector3{-2, 0, 4}).magnitude() < 1e-3f)
            landedAtTheAim = true;
    });
    EXPECT_TRUE(landedAtTheAim);

    auto* field = find("TouchField")->getComponent<FixedTouchField>();
    input().scriptDrag(screenOf({0.0f, 0.0f, 3.0f}), screenOf({3.0f, 0.0f, 3.0f}), 0.3f);
    bool turned = false;
    for (int i = 0; i < 30; ++i) {
        tw.step();
        // Latched over the steps, because TouchDist may be back at zero by the time the loop ends.
        turned = turned || field->TouchDist.x > 0.0f;
    }
    EXPECT_TRUE(turned) << "the drag reached the touch field";
    EXPECT_EQ(count("Prop"), 2) << "a drag spawns nothing";
}

TEST_F(TouchLayoutTest, ThePanelAndAnythingOnItKeepTapsFromTheScene) {
    // The panel is 267 pixels square on this screen, the disabled button at its centre.
    for (Vector2 at : {Vector2{60, 200}, Vector2{133, 133}}) {
        SCOPED_TRACE(at.x);
        // The 400-unit panel shows at 267 pixels, a scale of two thirds, so the 100-unit button
        // covers roughly 100 to 167 on both axes. (60, 200) is therefore bare panel and (133, 133)
        // is the button.
        tapScreen(at);
        EXPECT_EQ(count("Prop"), 0);
    }
    // A finger resting on the panel (a thumb on the joystick) does not stop a tap elsewhere.
    input().touchDown(0, {60, 200});
    tw.step();
    // Finger 0 is never lifted, so the one Prop can only come from finger 1.
    input().touchDown(1, screenOf({0.0f, 0.0f, 3.0f}));
    tw.step();
    input().touchUp(1, screenOf({0.0f, 0.0f, 3.0f}));
    tw.step();
    EXPECT_EQ(count("Prop"), 1);
}

TEST_F(PickTest, TheRagdollMaterialOutlivesTheSceneButTheToolsChoiceDoesNot) {
    spawner()->Apply_RagdollMatID(2);
    EXPECT_EQ(spawner()->Get_RagdollMatID(), 2);
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), 2);
    // Reloading brings a new tool whose own choice starts at 0, while the static value in
    // global_otherVals keeps the 2.
    loadMap();
    EXPECT_EQ(spawner()->Get_RagdollMatID(), 0);
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), 2);
}

// Sorts 2000 random offsets into above or below and left or right, and fails on one that fits
// neither. dMin and dMax bound the distance along the main axis, sideMin and sideMax the height of
// a sideways offset. With 3 and 4 as distances, (1.2, -3.4) counts as vertical, while (3.5, -2) is
// too wide for that and counts as horizontal.
template <class Helper>
void expectOffsetsWithin(float sideMin, float sideMax, float dMin, float dMax) {
    TestWorld tw;
    Helper* helper = tw.create("Helper")->addComponent<Helper>();
    int vertical = 0, horizontal = 0;
    float highestSide = -100.0f;
    for (int i = 0; i < 2000; ++i) {
        Vector3 v = helper->returnRandVector();
        ASSERT_EQ(v.z, 0.0f);
        float ax = std::fabs(v.x), ay = std::fabs(v.y);
        if (ay >= dMin && ay <= dMax && ax <= 2.0f) {
            ++vertical;
        } else {
            ASSERT_TRUE(ax >= dMin && ax <= dMax) << toText(v);
            ASSERT_TRUE(v.y >= sideMin && v.y <= sideMax) << toText(v);
            highestSide = std::max(highestSide, v.y);
            ++horizontal;
        }
    }
    // An even split would give about 1000 each with a spread of about 22, so 800 leaves ample room
    // for chance.
    EXPECT_GT(vertical, 800);
    EXPECT_GT(horizontal, 800);
    // Shows that the upper bound is really approached: with sideMax 4 some sideways offset must
    // rise above 3.5, which a symmetric limit of 3 would not allow.
    EXPECT_GT(highestSide, sideMax - 0.5f);
}

TEST(VectorHelperTest, OffsetsLieAboveBelowLeftOrRightWithinTheirBounds) {
    // The narrow helper's sideways spread reaches 4 upwards but only 3 downwards.
    expectOffsetsWithin<VectorHelper01>(-3.0f, 4.0f, 3.0f, 4.0f);
    expectOffsetsWithin<VectorHelper02>(-6.0f, 6.0f, 4.0f, 6.0f);
}

}  // namespace
}  // namespace sb::test

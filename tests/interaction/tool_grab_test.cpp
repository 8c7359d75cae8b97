#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "camera/FixedTouchField.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_grab.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "ragdoll/dude02_controller.h"
#include "support/test_world.h"

namespace sb::test {

namespace {

// The game's own crates and figures on a flat ground, seen from (0, 2, -10) along +Z, with a
// touch field over the whole screen, a menu button in the lower left corner, the
// interaction tool armed with the small crate and the grab tool armed beside it. The map
// lies outside the game's assets so that tests running side by side never write there.
const char* kMap = SANDBOX_TEST_FIXTURES "/scenes/grab_map.json";

constexpr int kFinger = 0;

}  // namespace

class GrabTest : public ::testing::Test {
public:
    TestWorld tw{WorldOptions{}};

protected:
    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(tw->loadSceneNow(kMap, &errors)) << errors;
        tw.step(1);
    }

    Entity* find(const std::string& name) { return tw->scene().find(name); }
    tool_grab& grab() { return *find("Tool")->getComponent<tool_grab>(); }
    Camera& camera() { return *find("Main Camera")->getComponent<Camera>(); }
    Input& input() { return *tw->module<Input>(); }
    const std::vector<HapticPulse>& pulses() { return tw->module<Haptics>()->recorded(); }
    FixedTouchField& field() { return *find("TouchField")->getComponent<FixedTouchField>(); }

    Vector2 screenOf(Vector3 p) {
        Vector3 s = camera().worldToScreenPoint(p);
        return {s.x, s.y};
    }
    int count(const std::string& name) {
        int n = 0;
        tw->scene().forEachEntity([&](Entity& e) { n += e.name() == name && !e.isDestroyed(); });
        return n;
    }
    Entity* spawn(const std::string& file, Vector3 at) {
        std::string error;
        auto t = tw->assets().load<Template>(file, &error);
        EXPECT_TRUE(t) << error;
        return t ? tw->instantiate(*t, at, Quaternion::identity()) : nullptr;
    }
    // A crate resting on the ground in front of the camera.
    RigidBody* restingCrate(Vector3 at = {0.0f, 0.0f, 0.0f}) {
        Entity* crate = spawn("templates/props/small_crate.json", at);
        tw.seconds(0.5f);
        return crate ? crate->getComponent<RigidBody>() : nullptr;
    }

    // A finger held still at `screen` long enough to catch what is under it.
    void pressAndHold(Vector2 screen, float seconds = 0.3f) {
        input().touchDown(kFinger, screen);
        tw.step(1);
        tw.seconds(seconds);
    }
    void moveTo(Vector2 screen) {
        input().touchMoved(kFinger, screen);
        tw.step(1);
    }
    void lift(Vector2 screen) {
        input().touchUp(kFinger, screen);
        tw.step(1);
    }
    // The finger's ray point at the depth where the body was caught, worked out from the
    // camera alone.
    Vector3 rayPoint(Vector2 screen, float depth) {
        return camera().screenPointToRay(screen).getPoint(depth);
    }
    // How far along the finger's ray (from where it leaves the camera) the body was caught.
    float caughtDepth(Vector2 screen) {
        return (grab().target() - camera().screenPointToRay(screen).origin).magnitude();
    }
};

struct Reach {
    const char* what;
    Vector3 offset;  // where the finger goes, from the caught point, at the caught depth
};

void PrintTo(const Reach& r, std::ostream* os) {
    *os << r.what;
}

class GrabReachTest : public GrabTest, public ::testing::WithParamInterface<Reach> {};

// Real holds through the input path: the caught point of the crate closes on the finger's
// ray point within 0.2 m in 0.3 s, under gravity, from the ground.
TEST_P(GrabReachTest, TheCaughtPointReachesTheFingerInAFewTenthsOfASecond) {
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    ASSERT_EQ(grab().held(), crate);
    EXPECT_TRUE(tw->module<Renderer>()->outlined(crate->entity()));
    ASSERT_EQ(pulses().size(), 1u) << "a pulse when the body is caught";

    const Transform& t = crate->transform();
    Vector3 local = Quaternion::inverse(t.rotation()) * (grab().target() - t.position());
    float depth = caughtDepth(aim);
    Vector2 to = screenOf(grab().target() + GetParam().offset);
    moveTo(to);
    Vector3 goal = rayPoint(to, depth);
    EXPECT_LT((grab().target() - goal).magnitude(), 1e-3f) << "the spring's end is the ray point";
    tw.seconds(0.3f);
    Vector3 caughtPoint = t.position() + t.rotation() * local;
    EXPECT_LT((caughtPoint - goal).magnitude(), 0.2f) << GetParam().what;
    // It stays there while the finger stays.
    tw.seconds(1.0f);
    caughtPoint = t.position() + t.rotation() * local;
    EXPECT_LT((caughtPoint - goal).magnitude(), 0.1f) << GetParam().what;
    EXPECT_LT(crate->velocity().magnitude(), 0.2f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Grab, GrabReachTest,
                         ::testing::Values(Reach{"lifted 1 m", {0.0f, 1.0f, 0.0f}},
                                           Reach{"moved 1.5 m aside", {-1.5f, 0.2f, 0.0f}},
                                           Reach{"up and aside 2 m", {1.4f, 1.4f, 0.0f}}));

struct Fling {
    const char* what;
    float fingerSpeed;  // m/s, sideways at the caught depth
    float thrownSpeed;  // m/s it flies at
};

void PrintTo(const Fling& f, std::ostream* os) {
    *os << f.what;
}

class GrabFlingTest : public GrabTest, public ::testing::WithParamInterface<Fling> {};

// The crate is lifted, swept sideways and let go: it flies on at the finger's speed over its
// last moments, capped, whatever it was doing on the spring.
TEST_P(GrabFlingTest, LettingGoThrowsWithTheFingersSpeed) {
    const Fling& c = GetParam();
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    Vector3 camPos = camera().transform().position();
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    ASSERT_EQ(grab().held(), crate);
    float depth = caughtDepth(aim);
    Vector3 lifted = grab().target() + Vector3{0.0f, 1.5f, 0.0f};
    moveTo(screenOf(lifted));
    tw.seconds(0.6f);

    // The finger's ray point sweeps round the camera at the caught depth, so its speed is
    // exactly the finger's speed, for a little longer than the throw looks back.
    Vector3 from = (rayPoint(screenOf(lifted), depth) - camPos);
    float rate = c.fingerSpeed / std::sqrt(from.x * from.x + from.z * from.z);
    Vector2 last;
    for (int frame = 1; frame <= 7; ++frame) {
        float angle = -rate * static_cast<float>(frame) * TestWorld::kFrame * 57.2957795f;
        last = screenOf(camPos + Quaternion::euler(0.0f, angle, 0.0f) * from);
        moveTo(last);
    }
    lift(last);
    EXPECT_EQ(grab().held(), nullptr);
    EXPECT_FALSE(tw->module<Renderer>()->outlined(crate->entity()));
    EXPECT_EQ(pulses().size(), 2u) << "a pulse when it is let go";

    // Its flight over the next 0.1 s, along the ground (gravity only bends it downwards).
    Vector3 p0 = crate->worldCenterOfMass();
    tw.step(6);
    Vector3 d = crate->worldCenterOfMass() - p0;
    float speed = std::sqrt(d.x * d.x + d.z * d.z) / (6.0f * TestWorld::kFrame);
    EXPECT_NEAR(speed, c.thrownSpeed, 0.1f * c.thrownSpeed + 0.05f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Grab, GrabFlingTest,
                         ::testing::Values(Fling{"a flick at 5 m/s", 5.0f, 5.0f},
                                           Fling{"a slow push at 1 m/s", 1.0f, 1.0f},
                                           Fling{"a 60 m/s swipe is capped", 60.0f, 25.0f}));

TEST_F(GrabTest, AFingerLiftedStillDropsTheBodyWhereItIs) {
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    Vector2 up = screenOf(grab().target() + Vector3{0.0f, 1.0f, 0.0f});
    moveTo(up);
    tw.seconds(0.8f);
    lift(up);
    Vector3 v = crate->velocity();
    EXPECT_LT(std::sqrt(v.x * v.x + v.z * v.z), 0.3f) << "no throw from a still finger";
}

struct NoCatch {
    const char* what;
    bool onButton;  // else the sky
};

void PrintTo(const NoCatch& n, std::ostream* os) {
    *os << n.what;
}

class GrabNoCatchTest : public GrabTest, public ::testing::WithParamInterface<NoCatch> {};

// A hold on the sky or on a menu control catches nothing: nothing is held, outlined or felt,
// and the crate behind the button stays where it was.
TEST_P(GrabNoCatchTest, AHoldThatFindsNoBodyDoesNothing) {
    // A crate right behind the menu button.
    Vector3 behindButton = camera().screenPointToRay({100.0f, 100.0f}).getPoint(8.0f);
    RigidBody* crate = restingCrate({behindButton.x, 0.0f, behindButton.z});
    ASSERT_TRUE(crate);
    Vector3 before = crate->transform().position();
    Vector2 at = GetParam().onButton ? Vector2{100.0f, 100.0f}
                                     : Vector2{static_cast<float>(tw->screenWidth()) / 2.0f,
                                               static_cast<float>(tw->screenHeight()) - 1.0f};
    pressAndHold(at, 0.6f);
    EXPECT_EQ(grab().held(), nullptr) << GetParam().what;
    lift(at);
    tw.step(3);
    EXPECT_TRUE(pulses().empty()) << GetParam().what;
    EXPECT_LT((crate->transform().position() - before).magnitude(), 0.01f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Grab, GrabNoCatchTest,
                         ::testing::Values(NoCatch{"sky", false}, NoCatch{"menu button", true}));

// The gestures the map had keep working with the grab tool armed: a tap spawns, a drag
// turns the camera; a hold that catches a body is neither.
TEST_F(GrabTest, TapsStillSpawnAndDragsStillTurn) {
    int crates = count("SmallCrate");
    Vector2 ground = screenOf({2.0f, 0.0f, 2.0f});
    input().scriptTap(ground);
    tw.step(3);
    EXPECT_EQ(count("SmallCrate"), crates + 1) << "a tap spawns";
    EXPECT_EQ(grab().held(), nullptr);

    Vector2 a = screenOf({-2.0f, 0.0f, 2.0f});
    input().scriptDrag(a, {a.x + 200.0f, a.y}, 0.2f);
    bool turned = false;
    for (int i = 0; i < 20; ++i) {
        tw.step(1);
        turned = turned || field().TouchDist.magnitude() > 0.0f;
    }
    EXPECT_TRUE(turned) << "a drag turns the camera";
    EXPECT_EQ(grab().held(), nullptr);
    EXPECT_EQ(count("SmallCrate"), crates + 1) << "a drag spawns nothing";

    RigidBody* crate = restingCrate({0.0f, 0.0f, 0.0f});
    crates = count("SmallCrate");
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    ASSERT_EQ(grab().held(), crate);
    bool turnedWhileHeld = false;
    for (int i = 1; i <= 10; ++i) {
        moveTo({aim.x + 20.0f * static_cast<float>(i), aim.y + 10.0f * static_cast<float>(i)});
        turnedWhileHeld = turnedWhileHeld || field().TouchDist.magnitude() > 0.0f;
    }
    EXPECT_FALSE(turnedWhileHeld) << "the held body moves, not the camera";
    lift({aim.x + 200.0f, aim.y + 100.0f});
    tw.step(2);
    EXPECT_EQ(count("SmallCrate"), crates) << "letting go of a body spawns nothing";
}

// A figure caught by its animated body goes limp; the hold passes to the limb under the
// finger and the whole figure is outlined and hangs from it.
TEST_F(GrabTest, ACaughtFigureGoesLimpAndHangsFromTheLimb) {
    Entity* dude = spawn("templates/ragdolls/dude.json", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(dude);
    tw.seconds(0.5f);
    auto* doll = dude->getComponent<dude02_controller>();
    ASSERT_TRUE(doll);
    ASSERT_TRUE(doll->animator_WasntDeactivatedBefore);
    Vector2 aim = screenOf(dude->findChild("Chest")->transform().position());
    pressAndHold(aim);
    RigidBody* limb = grab().held();
    ASSERT_TRUE(limb);
    EXPECT_TRUE(limb->entity().compareTag("dude"));
    EXPECT_FALSE(limb->isKinematic()) << "a limb of the limp figure";
    EXPECT_NE(&limb->entity(), dude) << "not the carrying body";
    EXPECT_TRUE(tw->module<Renderer>()->outlined(*dude));
    EXPECT_TRUE(!dude->getComponent<dude02_controller>() ||
                !dude->getComponent<dude02_controller>()->animator_WasntDeactivatedBefore);

    Vector2 up = screenOf(grab().target() + Vector3{0.0f, 1.0f, 0.0f});
    float depth = caughtDepth(aim);
    moveTo(up);
    tw.seconds(1.5f);
    Vector3 goal = rayPoint(up, depth);
    EXPECT_LT((limb->worldCenterOfMass() - goal).magnitude(), 0.5f);
    for (RigidBody* rb : dude->getComponentsInChildren<RigidBody>()) {
        Vector3 v = rb->velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        if (!rb->isKinematic()) {
            EXPECT_LT(v.magnitude(), 3.0f) << rb->entity().name();
        }
    }
    lift(up);
    EXPECT_EQ(grab().held(), nullptr);
    EXPECT_FALSE(tw->module<Renderer>()->outlined(*dude));
}

struct Interruption {
    const char* what;
    void (*interrupt)(GrabTest&, RigidBody&);
};

void PrintTo(const Interruption& i, std::ostream* os) {
    *os << i.what;
}

class GrabInterruptedTest : public GrabTest, public ::testing::WithParamInterface<Interruption> {};

// Whatever ends a hold before the finger lifts, the body is let go without a throw, its
// outline goes, and the finger stays no tap and no drag until it lifts.
TEST_P(GrabInterruptedTest, AHoldEndedEarlyLetsGoCleanly) {
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    Entity* crateEntity = &crate->entity();
    int crates = count("SmallCrate");
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    ASSERT_EQ(grab().held(), crate);
    GetParam().interrupt(*this, *crate);
    tw.step(2);
    EXPECT_EQ(grab().held(), nullptr) << GetParam().what;
    EXPECT_FALSE(tw->module<Renderer>()->outlined(*crateEntity)) << GetParam().what;
    moveTo({aim.x + 300.0f, aim.y});
    EXPECT_EQ(field().TouchDist.magnitude(), 0.0f) << GetParam().what;
    lift({aim.x + 300.0f, aim.y});
    tw.step(2);
    EXPECT_LE(count("SmallCrate"), crates) << "the release is no tap: " << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Grab, GrabInterruptedTest,
    ::testing::Values(
        Interruption{"disarmed",
                     [](GrabTest& t, RigidBody&) {
                         t.tw->scene().find("Tool")->getComponent<tool_grab>()->Arm(false);
                     }},
        Interruption{"the interaction tool switched off (View mode)",
                     [](GrabTest& t, RigidBody&) {
                         t.tw->scene().find("Tool")->getComponent<itemSpawner_v2>()->setEnabled(
                             false);
                     }},
        Interruption{"the body deleted",
                     [](GrabTest& t, RigidBody& body) { t.tw->destroy(&body.entity()); }}));

// The other thumb flies the camera while a finger holds still: the body stays under the
// finger, carried along with the view.
TEST_F(GrabTest, AHeldBodyTravelsWithTheCamera) {
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    Vector2 aim = screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f});
    pressAndHold(aim);
    ASSERT_EQ(grab().held(), crate);
    Vector3 start = crate->transform().position();
    Transform& view = camera().transform();
    for (int i = 0; i < 30; ++i) {
        view.setPosition(view.position() + Vector3{0.05f, 0.02f, 0.0f});
        tw.step(1);
    }
    tw.seconds(0.5f);
    Vector3 moved = crate->transform().position() - start;
    EXPECT_NEAR(moved.x, 1.5f, 0.15f);
    EXPECT_NEAR(moved.y, 0.6f, 0.15f);
}

TEST_F(GrabTest, DisarmedTheHoldIsOnlyATap) {
    grab().Arm(false);
    RigidBody* crate = restingCrate();
    ASSERT_TRUE(crate);
    pressAndHold(screenOf(crate->transform().position() + Vector3{0.0f, 0.3f, -0.3f}));
    EXPECT_EQ(grab().held(), nullptr);
    EXPECT_TRUE(pulses().empty());
}

}  // namespace sb::test

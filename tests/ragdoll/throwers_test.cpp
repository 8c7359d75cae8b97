/*
 * Runs the thrower components from scenes written as JSON text. Small helpers build the pieces,
 * which are joined behind a ground and a target, loaded, and stepped until the throw has happened.
 * Results are read from two places: the velocity of the thrown body and the lines the components
 * write to the log. The texts and their counts are thus part of what is tested, and a change of
 * wording in a component fails here. The later tests cover throws without a delay, missing bodies,
 * delayed gravity and a random heading.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "ragdoll/sc00_activateGrav.h"
#include "support/expect_near.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// Throwers stand 3 units up; their target is 5 units ahead of them, so a throwForce of 2
// gives 10 units per second along +Z.
const char* kBall = R"({"name": "Ball", "components": [
    {"type": "RigidBody", "mass": 7}, {"type": "SphereCollider", "radius": 0.3}]})";

// Entities come as a comma-separated list without a leading comma, which is added here when the
// list is not empty. Other objects refer to the target by its id.
std::string sceneWith(const std::string& entities) {
    return R"({"entities": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"id": "target", "name": "Target", "transform": {"position": [0, 3, 5]}})" +
           (entities.empty() ? "" : "," + entities) + "]}";
}

class ThrowerTest : public ::testing::Test {
protected:
    TestWorld tw;

    void load(const std::string& entities) {
        // The ball is written before the scene is loaded, because the throwers name it as their
        // template.
        tw.writeAsset("templates/ball.json", kBall);
        std::string errors;
        ASSERT_TRUE(tw.loadSceneText(sceneWith(entities), &errors)) << errors;
    }
    Entity* find(const std::string& name) { return tw->scene().find(name); }
    // Null both when the entity is missing and when it has no body, which lets a test ask for a
    // ball that has not been thrown yet.
    RigidBody* bodyOf(const std::string& name) {
        Entity* e = find(name);
        return e ? e->getComponent<RigidBody>() : nullptr;
    }
};

// One member of the family, thrown after its 3 s delay.
struct MemberCase {
    const char* member;
    std::string entities;   // the thrower and what it needs
    const char* pushed;     // the entity whose body flies
    bool logsItsWait;       // writes "SpawnInUpdate" / "NOTspawn is:" while it waits
    const char* extraLine;  // a line of its own, or ""
};

// Shared by the members. It leaves out the force and the delay, so the components' own defaults
// apply, and the test expects those to be 2 and 3 s. There is no comma at either end; the text
// around it supplies them.
const std::string kAim =
    R"("pointToThrow": "target", "applyForce": true, "spawnAfterSeconds": true)";

// The component is a whole JSON object, while children is a list of objects without its brackets.
// With no children the key is left out altogether.
std::string thrower(const std::string& component, const std::string& children = "") {
    return R"({"id": "thrower", "name": "Thrower", "transform": {"position": [0, 3, 0]},
               "components": [)" +
           component + "]" + (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

// A body the thrower holds as its child (floating, so that nothing but the throw moves it);
// it lets go when created so it outlives the thrower.
std::string held(const std::string& tag = "Untagged") {
    return R"({"name": "Held", "tag": ")" + tag + R"(", "components": [
        {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
        {"type": "gObj_unparenter"}]})";
}

// Starts inactive at the thrower's own position, 5 units from the target. The test expects it to
// be switched on by the time the thrower has gone.
const char* kFigure = R"({"id": "figure", "name": "Figure", "active": false,
    "transform": {"position": [0, 3, 0]},
    "components": [{"type": "RigidBody", "mass": 3}, {"type": "BoxCollider"}]})";

// The members differ in where the flying body comes from: a new ball, a child the thrower holds, a
// child found by its tag, or a figure already in the scene. The ball in the objectThrower_dude
// case is named as well, yet the held child is the body expected to fly.
std::vector<MemberCase> members() {
    return {
        {"objectThrower",
         thrower(R"({"type": "objectThrower", "objectToThrow": "templates/ball.json", )" + kAim +
                 "}"),
         "Ball", true, ""},
        {"objectThrower_dude",
         thrower(R"({"type": "objectThrower_dude", "objectToThrow": "templates/ball.json", )" +
                     kAim + "}",
                 held()),
         "Held", true, ""},
        {"objectThrower_dude_v2",
         thrower(R"({"type": "objectThrower_dude_v2", )" + kAim + "}",
                 held("intro_dude_partToThrow")),
         "Held", false, "Нашелся ригидбоди для кидания"},
        {"objectThrower_dude_v3",
         std::string(kFigure) + "," +
             thrower(R"({"type": "objectThrower_dude_v3", "objectToThrow": "figure",
                         "rb_for_velocity_impulse": "figure", )" +
                     kAim + "}"),
         "Figure", false, "Уничтожаю объект"},
        {"sc00_dude_pusher",
         std::string(kFigure) + "," +
             thrower(R"({"type": "sc00_dude_pusher", "dudeToPush": "figure",
                         "objectToThrow": "templates/ball.json", )" +
                     kAim + "}"),
         "Ball", true, ""},
    };
}

class MemberTest : public ThrowerTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(MemberTest, WaitsItsDelayThenFlingsItsBodyAtTheTargetOnce) {
    const MemberCase& c = GetParam();
    load(c.entities);
    int waitingTicks = 0;
    // The thrower's disappearance marks the throw. The cap of 400 ends the loop for a thrower that
    // stays, and the checks below then report it.
    while (find("Thrower") && waitingTicks < 400) {
        RigidBody* body = bodyOf(c.pushed);
        // The body may not exist yet, as with the ball. Only z is looked at, since that is the
        // axis of the throw and gravity does not act along it.
        ASSERT_TRUE(!body || body->velocity().z == 0.0f) << "nothing flies before the delay";
        tw.step();
        ++waitingTicks;
        if (!find("Thrower")) break;
    }
    float waited = waitingTicks * TestWorld::kFrame;
    EXPECT_GE(waited, 3.0f - 1e-3f);
    // Counting in whole frames can overshoot the delay, so up to two extra frames are accepted.
    EXPECT_LE(waited, 3.0f + 2 * TestWorld::kFrame);
    // Looked up afresh, because a new ball may first exist in the tick that ended the loop.
    RigidBody* body = bodyOf(c.pushed);
    ASSERT_NE(body, nullptr) << c.pushed << " outlives the thrower";
    // The speed is the distance times the force, 5 * 2 = 10, for the ball of mass 7 and the figure
    // of mass 3 alike.
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-3f) << "5 units away times 2, whatever the mass";
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);
    EXPECT_EQ(tw.log().count("ForceApplied"), 1);
    if (c.logsItsWait) {
        // Every waiting tick says so; the throw's own tick says it is done.
        EXPECT_EQ(tw.log().count("SpawnInUpdate"), waitingTicks);
        // waitingTicks includes the tick of the throw. A wait of 181 ticks would give 181
        // SpawnInUpdate lines, 180 with True and one with False.
        EXPECT_EQ(tw.log().count("NOTspawn is:True"), waitingTicks - 1);
        EXPECT_EQ(tw.log().count("NOTspawn is:False"), 1);
    } else {
        EXPECT_EQ(tw.log().count("SpawnInUpdate"), 0);
    }
    if (*c.extraLine) {
        EXPECT_EQ(tw.log().count(c.extraLine), 1) << c.extraLine;
    }
    if (Entity* figure = find("Figure")) {
        EXPECT_TRUE(figure->activeSelf()) << "switched on";
    }
    tw.seconds(1.0f);
    EXPECT_EQ(tw.log().count("ForceApplied"), 1) << "the throw runs once";
}

INSTANTIATE_TEST_SUITE_P(Throwers, MemberTest, ::testing::ValuesIn(members()),
                         [](const auto& info) { return std::string(info.param.member); });

TEST_F(ThrowerTest, AnImmediateThrowHappensAtCreationAndTheTickNeverLogs) {
    load(thrower(R"({"type": "objectThrower", "objectToThrow": "templates/ball.json",
                     "pointToThrow": "target", "applyForce": true, "applyRotation": true,
                     "torqueForce": 4})"));
    tw.step();
    RigidBody* ball = bodyOf("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->velocity().z, 10.0f, 1e-3f);
    // The torque sets the spin directly, as the force sets the speed: 4 gives 4 about the up axis,
    // with the ball's mass and radius playing no part.
    expectNear(ball->angularVelocity(), {0, 4, 0}, 1e-3f);
    tw.step(10);
    EXPECT_EQ(find("Thrower"), nullptr);
    EXPECT_EQ(tw.log().count("SpawnInUpdate"), 0);
}

TEST_F(ThrowerTest, WithoutForceOrSpinTheNewEntityIsLeftToItselfTurnedAsAsked) {
    // Both throwers are turned 90 degrees about the up axis and differ only in their place and in
    // useSpawnerRotation, so any difference between the balls comes from that flag.
    auto plain = [](float x, bool turn) {
        return R"({"name": "Thrower", "transform": {"position": [)" + std::to_string(x) +
               R"(, 3, 0], "rotation": [0, 90, 0]}, "components": [{"type": "objectThrower",
                  "objectToThrow": "templates/ball.json", "useSpawnerRotation": )" +
               (turn ? "true" : "false") + "}]}";
    };
    load(plain(-5, false) + "," + plain(5, true));
    tw.step();
    Entity* unturned = nullptr;
    Entity* turned = nullptr;
    // Both balls have the same name, so a search by name cannot tell them apart. The sign of x
    // does, as one thrower stands at -5 and the other at 5.
    tw->scene().forEachEntity([&](Entity& e) {
        if (e.name() == "Ball") (e.transform().position().x < 0 ? unturned : turned) = &e;
    });
    ASSERT_TRUE(unturned && turned);
    EXPECT_NEAR(Quaternion::angle(unturned->transform().rotation(), Quaternion::identity()), 0,
                0.01f);
    EXPECT_NEAR(Quaternion::angle(turned->transform().rotation(), Quaternion::euler(0, 90, 0)), 0,
                0.01f);
    tw.seconds(0.5f);
    EXPECT_LT(unturned->transform().position().y, 2.5f) << "it falls under gravity";
    EXPECT_EQ(tw.log().count("ForceApplied"), 0);
}

TEST_F(ThrowerTest, TheLastTaggedBodyIsTheOneThrown) {
    load(thrower(R"({"type": "objectThrower_dude_v2", "pointToThrow": "target", "applyForce": true,
                     "spawnAfterSeconds": true, "timeBeforeSpawn": 0.1})",
                 R"({"name": "First", "tag": "intro_dude_partToThrow", "components": [
                        {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "gObj_unparenter"}]},
                    {"name": "Last", "tag": "intro_dude_partToThrow", "transform": {"position": [3, 0, 0]},
                     "components": [
                        {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "gObj_unparenter"}]})"));
    tw.seconds(0.2f);
    // One line for each tagged child: both are found, and the later find replaces the earlier one.
    EXPECT_EQ(tw.log().count("Нашелся ригидбоди для кидания"), 2);
    EXPECT_NEAR(bodyOf("Last")->velocity().z, 10.0f, 1e-3f);
    EXPECT_NEAR(bodyOf("First")->velocity().z, 0.0f, 1e-3f);
}

// Missing bodies are reported and the step that needs them skipped; nothing crashes.
TEST_F(ThrowerTest, MissingBodiesAreReportedAndSkipped) {
    // Three gaps in one scene: a thrower with no child to throw, a figure without a body, and a
    // gravity switch on an entity that has none.
    load(thrower(R"({"type": "objectThrower_dude", "objectToThrow": "templates/ball.json",
                     "pointToThrow": "target", "applyForce": true})") +
         R"(, {"id": "empty", "name": "Empty", "active": false},
         {"name": "ThrowerV3", "components": [{"type": "objectThrower_dude_v3",
             "objectToThrow": "empty", "pointToThrow": "target", "applyForce": true}]},
         {"name": "Floating", "components": [{"type": "sc00_activateGrav", "timeBeforeSpawn": 0.5}]})");
    tw.step();
    EXPECT_TRUE(tw.log().contains("У куклы не найден ригидбоди"));
    const auto& lines = tw.log().lines();
    // Index of the first line that equals the text in full, or -1 if there is none.
    auto at = [&](const char* text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    };
    // Must come before the order check: a missing line gives -1, which would count as earlier than
    // the other one.
    ASSERT_GE(at("Ебаный ригидбоди равен нулю."), 0);
    EXPECT_LT(at("Ебаный ригидбоди равен нулю."), at("Уничтожаю объект")) << "said first";
    EXPECT_TRUE(find("Empty")->activeSelf()) << "the figure still appears";
    EXPECT_EQ(tw.log().count("ForceApplied"), 0) << "no throw is reported that did not happen";
    ASSERT_GE(at("На объекте нет ригидбоди!!!"), 0);
    EXPECT_EQ(lines[static_cast<size_t>(at("На объекте нет ригидбоди!!!"))].level, LogLevel::Error);
    // Twice the 0.5 s delay, so the countdown has run out. The component removes itself even
    // though it found no body to release.
    tw.seconds(1.0f);
    EXPECT_EQ(find("Floating")->getComponent<sc00_activateGrav>(), nullptr)
        << "the countdown still ends";
}

TEST_F(ThrowerTest, DelayedGravityHoldsTheBodyThenLetsItFall) {
    load(R"({"name": "Crate", "transform": {"position": [0, 5, 0]}, "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"},
        {"type": "sc00_activateGrav", "timeBeforeSpawn": 1}]})");
    // Just short of the 1 s delay. The kinematic body must not have moved at all, hence the tight
    // comparison; 0.6 s later gravity has had about half a second to pull it below 4.9.
    tw.seconds(0.9f);
    EXPECT_FLOAT_EQ(find("Crate")->transform().position().y, 5.0f);
    tw.seconds(0.6f);
    Entity* crate = find("Crate");
    ASSERT_NE(crate, nullptr) << "the entity stays";
    EXPECT_FALSE(crate->getComponent<RigidBody>()->isKinematic());
    EXPECT_LT(crate->transform().position().y, 4.9f);
    // The component goes once its work is done, while the crate itself remains.
    EXPECT_EQ(crate->getComponent<sc00_activateGrav>(), nullptr);
}

// With both ends of the range at 10 the draw has one possible result, so a random heading can be
// checked exactly. The outcome is a plain turn of 10 degrees about the up axis.
TEST_F(ThrowerTest, ARandomHeadingWithinAOnePointRangeIsThatHeading) {
    load(R"({"name": "Spawned", "transform": {"rotation": [30, 0, 0]}, "components": [
        {"type": "obj_spawner_RandRotation", "minAngle": 10, "maxAngle": 10}]})");
    tw.step();
    EXPECT_NEAR(Quaternion::angle(find("Spawned")->transform().rotation(),
                                  Quaternion::angleAxis(10, Vector3::up())),
                0, 0.01f)
        << "the earlier tilt is replaced";
    EXPECT_TRUE(tw.log().contains("угол спавна: 10"));
}

}  // namespace
}  // namespace sb::test

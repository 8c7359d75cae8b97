#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interaction/itemSpawner.h"
#include "interaction/sandbox_fixture.h"
#include "interaction/tool_undoHistory.h"
#include "platform/core/text_form.h"
#include "platform/scene/entity.h"
#include "support/expect_near.h"
#include "ui/ui_itemButton.h"

namespace sb::test {
namespace {

// The map of the sandbox fixture with the first-generation tool in place of the newer one:
// a catalogue of a prop, a crate and an empty entry, the fixture's floating bomb, one swing.
class FirstToolTest : public SandboxTest {
protected:
    void SetUp() override { loadOldMap(); }

    void loadOldMap(const std::string& toolFields = "", const std::string& extraEntities = "") {
        writeTemplate("prop", R"({"name": "Prop"})");
        writeTemplate("crate", R"({"name": "Crate", "components": [
            {"type": "RigidBody", "mass": 2, "useGravity": false}, {"type": "BoxCollider"}]})");
        writeTemplate("bomb", R"({"name": "Bomb", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]})");
        writeTemplate("cart", R"({"name": "Cart", "tag": "Obj_cart", "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
            {"type": "AudioSource"}, {"type": "Sound_cartPush", "cartPush": "sounds/cart_push.wav"}]})");
        const std::string scene = R"({"name": "Old", "entities": [
          {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 2, -10]},
           "components": [{"type": "Camera"}]},
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
           "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
          {"name": "History", "components": [{"type": "tool_undoHistory"}]},
          {"name": "Tool", "components": [{"type": "AudioSource"}, {"type": "itemSpawner",
            "itemsToSpawn": ["templates/prop.json", "templates/crate.json", null],
            "BombPrefab": "templates/bomb.json", "swing": ["sounds/swing_1.wav"])";
        loadToolMap(scene, toolFields, extraEntities);
    }

    itemSpawner& old() { return *tool()->getComponent<itemSpawner>(); }
    tool_undoHistory& history() { return *find("History")->getComponent<tool_undoHistory>(); }
    Entity* newest(const std::string& name) {
        Entity* last = nullptr;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) last = &e;
        });
        return last;
    }
    // The log lines written since the last clear, in order.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const LogLine& l : tw.log().lines())
            out.push_back(l.text);
        return out;
    }
};

TEST_F(FirstToolTest, SpawnCreatesTheSelectedEntryAtTheHitPointAndBadIndicesCreateNothing) {
    old().Apply_itemToSpawnID(1);
    tapWorld({1.0f, 0.0f, 2.0f});
    Entity* crate = newest("Crate");
    ASSERT_TRUE(crate);
    expectNear(crate->transform().position(), {1.0f, 0.0f, 2.0f}, 1e-2f);
    EXPECT_EQ(crate->transform().rotation(), Quaternion::identity());

    // The catalogue holds a prop, a crate and an empty entry.
    for (int index : {2, 3, -1}) {
        SCOPED_TRACE(index);
        old().Apply_itemToSpawnID(index);
        size_t before = tw->scene().entityCount();
        tapWorld({-3.0f, 0.0f, 2.0f});
        tw.step(1);
        EXPECT_EQ(tw->scene().entityCount(), before);
    }
    EXPECT_EQ(tw.log().count("no catalogue entry 3 in itemsToSpawn"), 1) << tw.log().dump();
    EXPECT_EQ(tw.log().count("no catalogue entry -1 in itemsToSpawn"), 1);

    // A press on empty sky creates at the world point ahead of the origin.
    old().Apply_itemToSpawnID(0);
    tapSky();
    expectNear(newest("Prop")->transform().position(), {0.0f, 0.0f, 1.0f});
}

TEST_F(FirstToolTest, AThrowLeavesTheNearPointAtThrowForceTowardsTheHitPointWithASwing) {
    old().applyActionID(1);
    const Vector3 target{2.0f, 0.0f, 6.0f};
    tapWorld(target);
    Entity* bomb = newest("Bomb");
    ASSERT_TRUE(bomb);
    const Transform& view = camera()->transform();
    Vector3 start = bomb->transform().position();
    // One unit along the view, on the ray through the tapped point.
    EXPECT_NEAR(view.inverseTransformPoint(start).z, 1.0f, 1e-3f);
    Vector3 towards = (target - start).normalized();
    expectNear(bomb->transform().forward(), towards, 1e-2f);
    expectNear(bomb->getComponent<RigidBody>()->velocity(), towards * 500.0f, 0.5f);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "sounds/swing_1.wav");
    EXPECT_EQ(played()[0].source, "Tool");
    // Real physics from here: the bomb reaches the ground near the tapped point.
    tw.seconds(0.3f);
    EXPECT_LT(bomb->transform().position().y, 1.0f);
    EXPECT_GT(bomb->transform().position().z, 4.0f);
}

TEST_F(FirstToolTest, AThrowWithNoSwingOrSoundOffIsSilentAndWithoutABombOnlySwings) {
    struct Case {
        const char* fields;
        bool soundOn;
        bool thrown;
        size_t sounds;
    };
    const Case cases[] = {{R"("swing": [])", true, true, 0},
                          {"", false, true, 0},
                          {R"("BombPrefab": null)", true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        if (staticSettingsHolder::Get_SoundStatus() != c.soundOn)
            staticSettingsHolder::Change_SoundStatus();
        tw.log().clear();
        loadOldMap(std::string(R"("actionID": 1)") + (*c.fields ? ", " : "") + c.fields);
        tapWorld({0.0f, 0.0f, 4.0f});
        EXPECT_EQ(count("Bomb"), c.thrown ? 1 : 0);
        EXPECT_EQ(played().size(), c.sounds);
        EXPECT_EQ(tw.log().contains("no BombPrefab set"), !c.thrown) << tw.log().dump();
        tw->module<Audio>()->clearRecorded();
    }
}

TEST_F(FirstToolTest, PushLogsEveryPressThenPushesByTagAndLogsTheNormal) {
    old().applyActionID(2);
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    Entity* cart = spawn("cart", {4.0f, 1.0f, 0.0f});
    RigidBody* rb = crate->getComponent<RigidBody>();
    tw.step(1);

    // On the ground there is no body: only the first line.
    tw.log().clear();
    tapWorld({-4.0f, 0.0f, 2.0f});
    EXPECT_EQ(lines(), std::vector<std::string>{"Add force to point of click"});

    // The front face of the crate: 10 up and 30 into the face on a body of mass 2.
    tw.log().clear();
    tapWorld({0.0f, 1.0f, -0.5f});
    expectNear(rb->velocity(), {0.0f, 5.0f, 15.0f}, 1e-2f);
    expectNear(old().pushNormal, {0.0f, 0.0f, -1.0f});
    const std::string normal = toText(old().pushNormal);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Add force to point of click", normal}));

    // The sky: the crate again, along the remembered normal, and the same two lines.
    rb->setVelocity(Vector3::zero());
    tw.log().clear();
    tapSky();
    expectNear(rb->velocity(), {0.0f, 5.0f, 15.0f}, 1e-2f);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Add force to point of click", normal}));

    // A ragdoll part takes six times as much.
    crate->setTag("dude");
    rb->setVelocity(Vector3::zero());
    tapWorld({0.0f, 1.0f, -0.5f});
    expectNear(rb->velocity(), Vector3(0.0f, 5.0f, 15.0f) * 6.0f, 1e-1f);

    // A cart rolls along its sideways axis, with its own lines around its vector.
    tw.log().clear();
    tapWorld({4.0f, 1.0f, -0.5f});
    expectNear(cart->getComponent<RigidBody>()->velocity(), {0.1f, 0.0f, 0.0f}, 1e-3f);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Add force to point of click",
                                                 "Вектор тележки:" + toText(Vector3::right()),
                                                 "Толкнули тележку", normal}));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "sounds/cart_push.wav");
}

TEST_F(FirstToolTest, DeleteOnlyLogsAndTheNewerToolsActionsDoNothingHere) {
    Entity* crate = spawn("crate", {0.0f, 1.0f, 0.0f});
    tw.step(1);
    // 3 is this tool's delete; 4 to 6 are the newer tool's manipulation, structures and
    // placed bomb, which this one does not know.
    for (int action : {3, 4, 5, 6, 7, -1}) {
        SCOPED_TRACE(action);
        old().applyActionID(action);
        size_t before = tw->scene().entityCount();
        tw.log().clear();
        tapWorld({0.0f, 1.0f, -0.5f});
        tw.step(1);
        EXPECT_EQ(tw->scene().entityCount(), before);
        EXPECT_FALSE(crate->isDestroyed());
        expectNear(crate->getComponent<RigidBody>()->velocity(), Vector3::zero());
        EXPECT_EQ(lines(), action == 3 ? std::vector<std::string>{"Delete object by click"}
                                       : std::vector<std::string>{});
    }
}

TEST_F(FirstToolTest, SpawnsAndThrowsGoIntoTheUndoHistory) {
    tapWorld({1.0f, 0.0f, 2.0f});
    old().applyActionID(1);
    tapWorld({0.0f, 0.0f, 5.0f});
    ASSERT_EQ(count("Prop"), 1);
    ASSERT_EQ(count("Bomb"), 1);
    EXPECT_EQ(history().undoCount(), 2u);
    history().Undo();
    tw.step(1);
    EXPECT_EQ(count("Bomb"), 0);
    history().Undo();
    tw.step(1);
    EXPECT_EQ(count("Prop"), 0);
}

TEST_F(FirstToolTest, MenuEntriesArmTheFirstGenerationToolAndLightUpWithIt) {
    loadOldMap("", R"({"name": "Throw", "components": [
        {"type": "ui_itemButton", "actionID": 1}]},
      {"name": "Barrel", "components": [
        {"type": "ui_itemButton", "actionID": 0, "objectID": 1}]},
      {"name": "Look", "components": [{"type": "ui_itemButton", "ragdollMatID": 2}]})");
    auto entry = [&](const char* name) { return find(name)->getComponent<ui_itemButton>(); };
    entry("Barrel")->Choose();
    EXPECT_EQ(old().actionID, 0);
    EXPECT_EQ(old().itemToSpawnID, 1);
    EXPECT_TRUE(entry("Barrel")->isArmed());
    EXPECT_FALSE(entry("Throw")->isArmed());
    // An action entry keeps the chosen item; a ragdoll look means nothing to this tool.
    entry("Throw")->Choose();
    entry("Look")->Choose();
    EXPECT_EQ(old().actionID, 1);
    EXPECT_EQ(old().itemToSpawnID, 1);
    EXPECT_TRUE(entry("Throw")->isArmed());
    EXPECT_FALSE(entry("Barrel")->isArmed());
    EXPECT_FALSE(entry("Look")->isArmed());
}

}  // namespace
}  // namespace sb::test

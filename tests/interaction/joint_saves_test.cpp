#include <gtest/gtest.h>

#include "interaction/catalogue_spawn.h"
#include "interaction/joint_description.h"
#include "interaction/sandbox_fixture.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rope_joint.h"
#include "platform/scene/entity.h"
#include "saves/creations.h"
#include "saves/save_document.h"

namespace sb::test {
namespace {

constexpr float kBox = 0.6f;

// Under a beam of the map: a crate hanging from the beam by a rope and a second crate hanging
// from the first, and a made crate welded to a crate of the map's own.
class JointSavesTest : public SandboxTest {
protected:
    void SetUp() override {
        writeTemplate("box", R"({"name": "Box", "components": [
            {"type": "RigidBody", "mass": 20}, {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}]})");
        reload();
    }
    void reload() {
        loadMap("", R"(
          {"name": "Beam", "transform": {"position": [0, 6, 0]},
           "components": [{"type": "BoxCollider", "size": [8, 0.3, 1]}]},
          {"name": "MapCrate", "transform": {"position": [3, 0.3, 0]},
           "components": [{"type": "RigidBody", "mass": 20},
                          {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}]})");
        tw.step();
    }
    Entity* made(Vector3 at) {
        auto box = tw->assets().load<Template>("templates/box.json");
        EXPECT_TRUE(box);
        return spawnEntry(tw.world(), *box, at);
    }
    static JointDescription rope(Vector3 connectedAnchor, float length) {
        JointDescription d;
        d.anchor = {0, kBox / 2, 0};
        d.connectedAnchor = connectedAnchor;
        d.length = length;
        return d;
    }
    // The upper crate, the lower one and the made crate of the weld.
    struct Built {
        Entity *upper, *lower, *welded;
    };
    Built build() {
        Built b{made({-2, 4.3f, 0}), made({-2, 2.6f, 0}), made({3 + kBox, 0.3f, 0})};
        RigidBody* upper = b.upper->getComponent<RigidBody>();
        makeJoint(*upper, nullptr, rope({-2, 5.85f, 0}, 1.5f));
        makeJoint(*b.lower->getComponent<RigidBody>(), upper, rope({0, -kBox / 2, 0}, 1.0f));
        JointDescription weld;
        weld.kind = JointDescription::Kind::Weld;
        makeJoint(*b.welded->getComponent<RigidBody>(), body("MapCrate"), weld);
        tw.seconds(3.0f);
        return b;
    }
    // The made crates of the loaded creation in the order they were saved.
    std::vector<Entity*> loadedCrates() {
        std::vector<Entity*> out;
        for (const Creations::Made* m : Creations::of(tw.world())->made())
            out.push_back(m->root.get());
        return out;
    }
    std::vector<Joint*> ties() { return playerJoints(tw.world()); }
    RopeJoint* ropeOf(Entity* e) { return e->getComponent<RopeJoint>(); }
    static float span(const RopeJoint& r) {
        return Vector3::distance(r.worldAnchor(), r.worldConnectedAnchor());
    }
};

TEST_F(JointSavesTest, RopesAndAWeldComeBackBetweenTheSameBodiesAndHoldUnderPhysics) {
    build();
    nlohmann::json doc = writeSave(tw.world());
    ASSERT_EQ(doc["joints"].size(), 3u);

    reload();
    ASSERT_TRUE(ties().empty());
    std::string error;
    std::vector<std::string> refused;
    ASSERT_TRUE(
        applySave(tw.world(), nlohmann::json::parse(doc.dump()), "castle.json", error, refused))
        << error;
    EXPECT_TRUE(refused.empty()) << refused.front();
    std::vector<Entity*> crates = loadedCrates();
    ASSERT_EQ(crates.size(), 3u);
    ASSERT_EQ(ties().size(), 3u);
    RopeJoint* top = ropeOf(crates[0]);
    RopeJoint* second = ropeOf(crates[1]);
    ASSERT_TRUE(top && second);
    EXPECT_EQ(top->connectedBody(), nullptr) << "tied to the beam";
    EXPECT_NEAR(top->length(), 1.5f, 1e-5f);
    ASSERT_NE(second->connectedBody(), nullptr);
    EXPECT_EQ(&second->connectedBody()->entity(), crates[0]);
    FixedJoint* weld = crates[2]->getComponent<FixedJoint>();
    ASSERT_TRUE(weld && weld->connectedBody());
    EXPECT_EQ(&weld->connectedBody()->entity(), find("MapCrate"));

    // Both crates still hang at their ropes' lengths, off the ground.
    tw.seconds(3.0f);
    EXPECT_NEAR(span(*top), 1.5f, 0.03f);
    EXPECT_NEAR(span(*second), 1.0f, 0.03f);
    EXPECT_GT(crates[1]->transform().position().y, 2.0f);

    // The map's crate thrown up carries the one welded to it, where it was on it.
    Transform& mapCrate = find("MapCrate")->transform();
    Vector3 onIt = mapCrate.inverseTransformPoint(crates[2]->transform().position());
    body("MapCrate")->wakeUp();
    body("MapCrate")->setVelocity({0, 6, 0});
    tw.seconds(0.4f);
    EXPECT_GT(mapCrate.position().y, 1.0f);
    Vector3 after = mapCrate.inverseTransformPoint(crates[2]->transform().position());
    EXPECT_LT((after - onIt).magnitude(), 0.05f);
}

// A tie the creation cannot take is left out with the file, its place and why; the rest of the
// creation, other ties included, comes in.
TEST_F(JointSavesTest, ATieNamingABodyTheSaveLacksIsRefusedAndTheRestLoads) {
    build();
    const nlohmann::json saved = writeSave(tw.world());
    struct Case {
        const char* name;
        const char* field;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"a made thing past the list",
         "body",
         {{"entity", 7}, {"body", 0}},
         "castle.json: $.joints[0].body: the save holds no body 0 of entity 7"},
        {"a body past a made thing's",
         "body",
         {{"entity", 0}, {"body", 3}},
         "castle.json: $.joints[0].body: the save holds no body 3 of entity 0"},
        {"a map body there is not",
         "connectedBody",
         {{"map", "Nowhere#0"}},
         "castle.json: $.joints[0].connectedBody: the save holds no body \"Nowhere#0\" of the map"},
        {"no id at all", "body", "crate",
         "castle.json: $.joints[0].body: expected a body {\"map\": key} or {\"entity\": n, "
         "\"body\": n}"},
        {"a tie to itself",
         "connectedBody",
         {{"entity", 0}, {"body", 0}},
         "castle.json: $.joints[0]: a body cannot be tied to itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json doc = saved;
        doc["joints"][0][c.field] = c.value;
        reload();
        std::string error;
        std::vector<std::string> refused;
        ASSERT_TRUE(applySave(tw.world(), doc, "castle.json", error, refused)) << error;
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0], c.message);
        EXPECT_EQ(loadedCrates().size(), 3u);
        EXPECT_EQ(ties().size(), 2u);
    }

    // A map body the save itself deletes holds no tie either.
    nlohmann::json doc = saved;
    doc["mapChanges"]["deleted"].push_back("MapCrate#0");
    reload();
    std::string error;
    std::vector<std::string> refused;
    ASSERT_TRUE(applySave(tw.world(), doc, "castle.json", error, refused)) << error;
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0],
              "castle.json: $.joints[2].connectedBody: the save holds no body \"MapCrate#0\" of "
              "the map");
}

}  // namespace
}  // namespace sb::test

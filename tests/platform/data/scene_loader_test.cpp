#include <gtest/gtest.h>

#include "platform/core/layers.h"
#include "platform/data/scene_loader.h"
#include "platform/reflect/callback_list.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// Every field kind a scene file can set, plus operations for callback lists.
class Gadget : public Component {
public:
    float power = 1.5f;
    int count = 2;
    bool armed = false;
    std::string label = "gadget";
    Vector3 offset{0, 1, 0};
    Color tint;
    Ref<Entity> other;
    Ref<Gadget> peer;
    std::vector<Asset<Template>> spawns;
    CallbackList onFire;
    int lastArg = -1;
    bool lastFlag = false;

    void Fire() { onFire.invoke(); }
    void SetCount(int v) { lastArg = v; }
    void SetFlag(bool v) { lastFlag = v; }
    static void reflect(TypeBuilder<Gadget>& t) {
        t.field("power", &Gadget::power)
            .field("count", &Gadget::count)
            .field("armed", &Gadget::armed)
            .field("label", &Gadget::label)
            .field("offset", &Gadget::offset)
            .field("tint", &Gadget::tint)
            .field("other", &Gadget::other)
            .field("peer", &Gadget::peer)
            .field("spawns", &Gadget::spawns)
            .field("onFire", &Gadget::onFire)
            .operation("Fire", &Gadget::Fire)
            .operation("SetCount", &Gadget::SetCount)
            .operation("SetFlag", &Gadget::SetFlag);
    }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::instance().add<Gadget>("Gadget");
        tw.writeAsset("templates/ball.json",
                      R"({"name": "Ball", "components": [{"type": "Gadget", "count": 9}]})");
    }
    // Loads a scene and returns the loader's messages (empty when it loaded).
    std::string load(const std::string& json) {
        std::string errors;
        return tw.loadSceneText(json, &errors) ? "" : errors;
    }
    TestWorld tw;
};

TEST_F(SceneLoaderTest, BuildsEntitiesFieldsReferencesAndTemplateInstances) {
    std::string err = load(R"({"name": "t", "entities": [
        {"id": "a", "name": "A", "tag": "MainCamera", "layer": "IgnoreRaycast",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Gadget", "power": 4, "count": 3, "armed": true, "label": "x",
                         "offset": [1, 0, 0], "tint": [1, 0, 0], "other": "b", "peer": "b",
                         "spawns": ["templates/ball.json", null],
                         "onFire": [{"target": "b", "operation": "Gadget.SetCount", "argument": 5},
                                    {"target": "b", "operation": "Gadget.SetFlag", "argument": true},
                                    {"target": "c", "operation": "Entity.SetActive", "argument": false}]}]},
        {"id": "b", "name": "B", "components": [{"type": "Gadget"}],
         "children": [{"id": "c", "name": "C"}]},
        {"template": "templates/ball.json", "name": "Ball2", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "Gadget", "power": 8}]}]})");
    ASSERT_EQ(err, "");
    Entity* a = tw->scene().find("A");
    Entity* b = tw->scene().find("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "MainCamera");
    EXPECT_EQ(a->layer(), Layers::IgnoreRaycast);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* g = a->getComponent<Gadget>();
    EXPECT_EQ(g->power, 4.0f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->other.get(), b);
    EXPECT_EQ(g->peer.get(), b->getComponent<Gadget>());
    ASSERT_EQ(g->spawns.size(), 2u);
    EXPECT_TRUE(g->spawns[0]);
    EXPECT_FALSE(g->spawns[1]) << "an empty catalogue entry stays empty";
    g->Fire();
    EXPECT_EQ(b->getComponent<Gadget>()->lastArg, 5);
    EXPECT_TRUE(b->getComponent<Gadget>()->lastFlag);
    EXPECT_EQ(tw->scene().find("C"), nullptr) << "Entity.SetActive(false) switched it off";
    Entity* ball = tw->scene().find("Ball2");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getComponent<Gadget>()->count, 9) << "template value kept";
    EXPECT_EQ(ball->getComponent<Gadget>()->power, 8.0f) << "instance override applied";
    EXPECT_EQ(ball->components().size(), 1u) << "an override does not add a second component";
}

TEST_F(SceneLoaderTest, FaultsAreReportedWithFileAndJsonPathAndNothingIsBuilt) {
    struct Case {
        const char* name;
        const char* entities;
        const char* message;
    };
    const Case cases[] = {
        {"unknown type", R"([{"name": "x", "components": [{"type": "Nope"}]}])",
         "$.entities[0].components[0]: unknown component type \"Nope\""},
        {"unknown field", R"([{"components": [{"type": "Gadget", "powr": 1}]}])",
         "$.entities[0].components[0].powr: component Gadget has no field \"powr\""},
        {"wrong value type", R"([{"components": [{"type": "Gadget", "count": "three"}]}])",
         "$.entities[0].components[0].count: expected a whole number, got a string"},
        {"float for int", R"([{"components": [{"type": "Gadget", "count": 1.5}]}])",
         "count: expected a whole number, got a number"},
        {"bad vector", R"([{"transform": {"position": [1, 2]}}])",
         "$.entities[0].transform.position: expected a vector [x, y, z]"},
        {"dangling reference", R"([{"components": [{"type": "Gadget", "other": "ghost"}]}])",
         "$.entities[0].components[0].other: no entity with id \"ghost\" in this file"},
        {"reference without the component",
         R"([{"id": "p"}, {"components": [{"type": "Gadget", "peer": "p"}]}])",
         "$.entities[1].components[0].peer: the referenced entity has no component of the field's "
         "type"},
        {"absolute asset path",
         R"([{"components": [{"type": "Gadget", "spawns": ["/etc/passwd"]}]}])",
         "spawns[0]: the asset path is absolute"},
        {"climbing asset path",
         R"([{"components": [{"type": "Gadget", "spawns": ["templates/../../x.json"]}]}])",
         "spawns[0]: the asset path climbs out of assets/"},
        {"missing template", R"([{"template": "templates/none.json"}])",
         "templates/none.json: cannot open the file"},
        {"unknown entity key", R"([{"nmae": "x"}])",
         "$.entities[0].nmae: unknown entity key \"nmae\""},
        {"duplicate id", R"([{"id": "d"}, {"id": "d"}])",
         "$.entities[1].id: id \"d\" is used twice"},
        {"unknown operation",
         R"([{"id": "t", "components": [{"type": "Gadget", "onFire": [{"target": "t", "operation": "Gadget.Explode"}]}]}])",
         "onFire[0]: no operation \"Gadget.Explode\" is registered"},
        {"wrong argument",
         R"([{"id": "t", "components": [{"type": "Gadget", "onFire": [{"target": "t", "operation": "Gadget.SetCount", "argument": true}]}]}])",
         "takes int, the argument is a bool"},
        {"unknown layer", R"([{"layer": "Lava"}])", "unknown layer \"Lava\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err = load(std::string(R"({"name": "bad", "entities": )") + c.entities + "}");
        EXPECT_NE(err.find("scenes/test_scene.json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(SceneLoaderTest, AFailedLoadKeepsTheCurrentSceneAndLeaksNothing) {
    ASSERT_EQ(load(R"({"entities": [{"name": "Old"}]})"), "");
    int before = Object::liveCount();
    EXPECT_NE(load(R"({"entities": [{"name": "New"}, {"components": [{"type": "Nope"}]}]})"), "");
    EXPECT_NE(tw->scene().find("Old"), nullptr);
    EXPECT_EQ(tw->scene().find("New", true), nullptr);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(SceneLoaderTest, NotJsonIsReportedNotCrashed) {
    std::string err = load("{\"entities\": [");
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, SaveThenLoadGivesTheSameScene) {
    ASSERT_EQ(load(R"({"name": "t", "entities": [
        {"id": "a", "name": "A", "active": false, "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Gadget", "power": 4, "other": "b", "spawns": ["templates/ball.json"],
                         "onFire": [{"target": "b", "operation": "Gadget.SetCount", "argument": 5}]}]},
        {"id": "b", "name": "B", "components": [{"type": "Gadget", "enabled": false}]}]})"),
              "");
    nlohmann::json first = saveScene(tw->scene());
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(first.dump(), &errors)) << errors;
    EXPECT_EQ(saveScene(tw->scene()), first);
    // Only values that differ from the defaults are written.
    auto comp = first["entities"][1]["components"][0];
    EXPECT_EQ(comp.size(), 2u) << comp.dump();
}

TEST_F(SceneLoaderTest, EveryRegisteredTypeSurvivesASaveLoadRoundTrip) {
    std::string entities;
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (!entities.empty()) entities += ",";
        entities +=
            R"({"name": ")" + t->name + R"(", "components": [{"type": ")" + t->name + R"("}]})";
    }
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText("{\"entities\": [" + entities + "]}", &errors)) << errors;
    nlohmann::json saved = saveScene(tw->scene());
    ASSERT_TRUE(tw.loadSceneText(saved.dump(), &errors)) << errors;
    EXPECT_EQ(saveScene(tw->scene()), saved);
}

TEST_F(SceneLoaderTest, TemplatePlacingItselfIsAnErrorNotARecursion) {
    tw.writeAsset("templates/loop.json",
                  R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
    std::string err = load(R"({"entities": [{"template": "templates/loop.json"}]})");
    EXPECT_NE(err.find("places itself inside itself"), std::string::npos) << err;
}

}  // namespace
}  // namespace sb

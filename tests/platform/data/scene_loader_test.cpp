/*
 * Drives the scene loader and saver with JSON text and checks either the entities that come out or
 * the message that explains a refusal. A reflected probe component gives the scenes fields and
 * callbacks to set, and the base fixture registers it and writes the template that several scenes
 * place. A derived fixture builds inputs meant to exhaust nesting depth, entity count, file size
 * or template fan-out. References and template paths are strings in the JSON, so most checks
 * follow such a string to the object it resolved to, or to the JSON path at which it was refused.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/text_form.h"
#include "platform/data/json_file.h"
#include "platform/data/scene_loader.h"
#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// Every field kind a scene file can set, plus operations for callback lists.
class Gadget : public Component {
public:
    // These initial values are also the defaults a save compares against: a Gadget whose power is
    // still 1.5 is written without a power key. Tests rely on them too, as with the count of 2
    // expected from a component that no template supplied.
    float power = 1.5f;
    int count = 2;
    bool armed = false;
    std::string label = "gadget";
    Vector3 offset{0, 1, 0};
    Color tint;
    // Both references are written as an entity id in the JSON. For peer the loader goes on to the
    // Gadget on that entity, and refuses the file if the entity has none.
    Ref<Entity> other;
    Ref<Gadget> peer;
    std::vector<Ref<Entity>> stops;
    // Each element is a path under the assets folder or null, and a null keeps its place in the
    // list as an empty asset.
    std::vector<Asset<Template>> spawns;
    CallbackList onFire;
    // The two last values are left out of reflect, so a scene cannot set them; only an operation
    // changes them. They start at -1 and false, which no loaded callback passes, so a 5 or a true
    // seen later proves that a callback arrived.
    int lastArg = -1;
    bool lastFlag = false;

    // Tests call this after a load to show that the callbacks read from JSON are bound to live
    // targets and carry their arguments.
    void Fire() { onFire.invoke(); }
    void SetCount(int v) { lastArg = v; }
    void SetFlag(bool v) { lastFlag = v; }
    // The strings are the names scene files use: fields as JSON keys, operations behind the type
    // name, as in "Gadget.SetCount". Renaming one breaks the scenes below. The parameter type of
    // an operation matters as well, since SetCount takes an int and a bool argument for it is
    // refused.
    static void reflect(TypeBuilder<Gadget>& t) {
        t.field("power", &Gadget::power)
            .field("count", &Gadget::count)
            .field("armed", &Gadget::armed)
            .field("label", &Gadget::label)
            .field("offset", &Gadget::offset)
            .field("tint", &Gadget::tint)
            .field("other", &Gadget::other)
            .field("peer", &Gadget::peer)
            .field("stops", &Gadget::stops)
            .field("spawns", &Gadget::spawns)
            .field("onFire", &Gadget::onFire)
            .operation("Fire", &Gadget::Fire)
            .operation("SetCount", &Gadget::SetCount)
            .operation("SetFlag", &Gadget::SetFlag);
    }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // Registration has to come before any load, because scenes refer to the type by name. The
    // template sets count to 9, not the default 2, so a 9 on a placed entity can only have come
    // from the template.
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
    // gtest constructs a new fixture object for every test, so each one starts with its own world.
    TestWorld tw;
};

TEST_F(SceneLoaderTest, BuildsEntitiesFieldsReferencesAndTemplateInstances) {
    // Entity "a" refers to "b" and "c", which stand later in the file, and "c" is nested as a
    // child. References can therefore be resolved only once the entities they name exist. Ids
    // serve the references inside the file, while the checks look entities up by name.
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
    // Stops the test here if either lookup failed, as the lines below dereference both pointers.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "MainCamera");
    EXPECT_EQ(a->layer(), Layers::IgnoreRaycast);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* g = a->getComponent<Gadget>();
    EXPECT_EQ(g->power, 4.0f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->other.get(), b);
    // The file gives "b" for both other and peer: the first resolves to the entity, the second to
    // the component on it.
    EXPECT_EQ(g->peer.get(), b->getComponent<Gadget>());
    ASSERT_EQ(g->spawns.size(), 2u);
    EXPECT_TRUE(g->spawns[0]);
    EXPECT_FALSE(g->spawns[1]) << "an empty catalogue entry stays empty";
    // Runs the three loaded callbacks in one go: 5 goes to SetCount and true to SetFlag on B, and
    // false goes to SetActive on C. The checks on B and C below hold only after this call.
    g->Fire();
    EXPECT_EQ(b->getComponent<Gadget>()->lastArg, 5);
    EXPECT_TRUE(b->getComponent<Gadget>()->lastFlag);
    // C still exists as a child of B, but a plain find passes over entities that are switched off.
    EXPECT_EQ(tw->scene().find("C"), nullptr) << "Entity.SetActive(false) switched it off";
    Entity* ball = tw->scene().find("Ball2");
    ASSERT_TRUE(ball);
    // Values from two files meet in one component: count comes from the template, power from the
    // placement that lists the same type again.
    EXPECT_EQ(ball->getComponent<Gadget>()->count, 9) << "template value kept";
    EXPECT_EQ(ball->getComponent<Gadget>()->power, 8.0f) << "instance override applied";
    EXPECT_EQ(ball->components().size(), 1u) << "an override does not add a second component";
}

// Listings pair up by type and order: the first Gadget of a placement overrides the template's
// first Gadget, the second overrides its second, and a listing with no partner left is added as a
// new component. "Pair" has two partners and gains nothing; "Twice" places a template with one
// Gadget, so its second listing becomes an extra component.
TEST_F(SceneLoaderTest, APlacementListingATypeTwiceOverridesEachOfTheTemplatesInTurn) {
    tw.writeAsset("templates/pair.json", R"({"name": "Pair", "components": [
        {"type": "Gadget", "count": 1}, {"type": "Gadget", "count": 2}]})");
    // Lists of references long enough that a second read of one list would reallocate it.
    ASSERT_EQ(load(R"({"entities": [{"id": "a", "name": "A"}, {"id": "b", "name": "B"},
        {"template": "templates/pair.json", "components": [
            {"type": "Gadget", "stops": ["a", "a", "a", "a", "a", "a", "a", "a", "a"]},
            {"type": "Gadget", "stops": ["b", "b", "b", "b", "b", "b", "b", "b", "b", "b"]}]},
        {"template": "templates/ball.json", "name": "Twice", "components": [
            {"type": "Gadget", "stops": ["a", "a", "a"]},
            {"type": "Gadget", "stops": ["b", "b", "b", "b", "b", "b", "b", "b"]}]}]})"),
              "");
    Entity* a = tw->scene().find("A");
    Entity* b = tw->scene().find("B");
    struct Expect {
        const char* entity;
        int index, count;
        size_t stops;
        Entity* target;
    };
    // The count column shows where each component came from. Pair keeps 1 and 2 from its template,
    // as the placement sets only stops. Twice has 9 on the overridden component and the class
    // default 2 on the added one. The placement of Pair gives no name, so it is found under the
    // template's.
    const Expect cases[] = {
        {"Pair", 0, 1, 9, a}, {"Pair", 1, 2, 10, b}, {"Twice", 0, 9, 3, a}, {"Twice", 1, 2, 8, b}};
    for (const Expect& c : cases) {
        SCOPED_TRACE(std::string(c.entity) + " #" + std::to_string(c.index));
        auto gadgets = tw->scene().find(c.entity)->getComponents<Gadget>();
        // Must hold before the indexing below, which would otherwise run past the end of the list.
        ASSERT_EQ(gadgets.size(), 2u);
        const Gadget& g = *gadgets[c.index];
        EXPECT_EQ(g.count, c.count);
        ASSERT_EQ(g.stops.size(), c.stops);
        for (const Ref<Entity>& stop : g.stops)
            EXPECT_EQ(stop.get(), c.target);
    }
}

// A file written before a type was renamed: its components, its callbacks and a placement's
// overrides of a template all name the type as it was, and the scene saves the name it has.
TEST_F(SceneLoaderTest, AFormerTypeNameLoadsAsTheTypeAndSavesAsItsCurrentName) {
    // The alias must be known before the load, since the file uses it both as a component type and
    // as the prefix of an operation.
    ASSERT_TRUE(TypeRegistry::instance().addFormerName("OldGadget", "Gadget"));
    ASSERT_EQ(load(R"({"entities": [
        {"id": "a", "name": "A", "components": [{"type": "OldGadget", "count": 4,
            "onFire": [{"target": "b", "operation": "OldGadget.SetCount", "argument": 6}]}]},
        {"id": "b", "name": "B", "components": [{"type": "Gadget"}]},
        {"template": "templates/ball.json", "name": "Ball2",
         "components": [{"type": "OldGadget", "power": 8}]}]})"),
              "");
    Entity* a = tw->scene().find("A");
    Entity* ball = tw->scene().find("Ball2");
    ASSERT_TRUE(a && ball);
    EXPECT_EQ(a->getComponent<Gadget>()->count, 4);
    a->getComponent<Gadget>()->Fire();
    EXPECT_EQ(tw->scene().find("B")->getComponent<Gadget>()->lastArg, 6);
    EXPECT_EQ(ball->components().size(), 1u) << "the former name overrides the template's own";
    EXPECT_EQ(ball->getComponent<Gadget>()->power, 8.0f);
    std::string saved = saveScene(tw->scene()).dump();
    // The two searches need each other. "OldGadget.SetCount" contains "Gadget.SetCount", so the
    // second would also match the former name; the first rules that out, and the second shows that
    // the callback was saved at all.
    EXPECT_EQ(saved.find("OldGadget"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Gadget.SetCount"), std::string::npos) << saved;
}

TEST_F(SceneLoaderTest, AFormerNameIsRefusedWhereItWouldShadowOrPointNowhere) {
    TypeRegistry& r = TypeRegistry::instance();
    EXPECT_FALSE(r.addFormerName("Gadget", "Gadget")) << "a type's own name";
    EXPECT_FALSE(r.addFormerName("Lost", "NoSuchType")) << "a type nobody registered";
    // A refused alias leaves no entry behind, so looking it up finds nothing.
    EXPECT_EQ(r.find("Lost"), nullptr);
}

TEST_F(SceneLoaderTest, FaultsAreReportedWithFileAndJsonPathAndNothingIsBuilt) {
    // entities is raw text spliced in as the value of the scene's "entities" key, and message is a
    // part of the expected report. Messages that begin with "$" pin the full JSON path; the others
    // pin only the end of it or the wording.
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
        {"number beyond a double", "[{\"transform\": {\"position\": [1e999, 0, 0]}}]",
         "not valid JSON: a number too large for a double at line 1, column 58"},
        {"number beyond a float", R"([{"transform": {"scale": [1e300, 1, 1]}}])",
         "$.entities[0].transform.scale: the number 1e+300 is too large"},
        {"float field beyond a float", R"([{"components": [{"type": "Gadget", "power": 1e300}]}])",
         "$.entities[0].components[0].power: the number 1e+300 is too large"},
        {"whole number beyond an int",
         R"([{"components": [{"type": "Gadget", "count": 10000000000}]}])",
         "count: the whole number 10000000000 is too large"},
        {"particle burst too large",
         R"([{"components": [{"type": "ParticleEffect", "burstCount": 100000000}]}])",
         "burstCount: the value 100000000 is outside 0..10000"},
        {"particle rate too large",
         R"([{"components": [{"type": "ParticleEffect", "emissionRate": 1e30}]}])",
         "emissionRate: the value 1e+30 is outside 0.0..10000.0"},
        {"label plate past opaque",
         R"([{"components": [{"type": "Text", "backing": [0, 0, 0, 5]}]}])",
         "$.entities[0].components[0].backing: the value [0,0,0,5] is outside 0.0..1.0"},
        {"mass beyond a float", R"([{"components": [{"type": "RigidBody", "mass": 1e300}]}])",
         "mass: the number 1e+300 is too large"},
        // Finite but far past anything the simulation can follow.
        {"mass past the heaviest body",
         R"([{"components": [{"type": "RigidBody", "mass": 3.4e38}]}])",
         "$.entities[0].components[0].mass: the value 3.4e+38 is outside 0.0..1000000.0"},
        {"box past the world",
         R"([{"components": [{"type": "BoxCollider", "size": [1, 1e13, 1]}]}])",
         "$.entities[0].components[0].size: the value [1,10000000000000.0,1] is outside "
         "-100000.0..100000.0"},
        {"sphere past the world",
         R"([{"components": [{"type": "SphereCollider", "radius": 1e13}]}])",
         "$.entities[0].components[0].radius: the value 10000000000000.0 is outside"},
        {"capsule past the world",
         R"([{"components": [{"type": "CapsuleCollider", "height": -1e13}]}])",
         "$.entities[0].components[0].height: the value -10000000000000.0 is outside"},
        {"negative friction", R"([{"components": [{"type": "BoxCollider", "friction": -0.5}]}])",
         "$.entities[0].components[0].friction: the value -0.5 is outside 0.0..10.0"},
        {"bounce above one", R"([{"components": [{"type": "SphereCollider", "bounciness": 1.5}]}])",
         "$.entities[0].components[0].bounciness: the value 1.5 is outside 0.0..1.0"},
        {"rolling friction past any radius",
         R"([{"components": [{"type": "CapsuleCollider", "rollingFriction": 4}]}])",
         "$.entities[0].components[0].rollingFriction: the value 4 is outside 0.0..1.0"},
        {"flat ends not a truth value",
         R"([{"components": [{"type": "CapsuleCollider", "flatEnds": 1}]}])",
         "$.entities[0].components[0].flatEnds:"},
        {"position past the world", R"([{"transform": {"position": [0, 1e20, 0]}}])",
         "$.entities[0].transform.position: the position"},
        {"joint anchor past the world",
         R"([{"components": [{"type": "RigidBody"}, {"type": "FixedJoint", "anchor": [3.4e38, 0, 0]}]}])",
         "$.entities[0].components[1].anchor: the value"},
        // A key given twice would keep only its last value, dropping the first unseen.
        {"key twice in an entity", R"([{"name": "a", "name": "b"}])",
         "$.entities[0].name: the key \"name\" is given twice"},
        {"key twice deeper",
         R"([{}, {"components": [{"type": "Gadget", "count": 1, "count": 2}]}])",
         "$.entities[1].components[0].count: the key \"count\" is given twice"},
        {"key twice after a list", R"([[1, [2]], {"transform": {}, "transform": {}}])",
         "$.entities[1].transform: the key \"transform\" is given twice"},
        {"the scene's own key twice", R"([{"name": "first"}], "entities": [])",
         "$.entities: the key \"entities\" is given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases depend on this exact wrapper. Its opening is 28 characters long and 1e999
        // starts at the 30th character of its case, which gives the column 58 expected there. The
        // last case closes its array early and adds a second "entities" key, which lands in the
        // outer object because the text is pasted in unparsed.
        std::string err = load(std::string(R"({"name": "bad", "entities": )") + c.entities + "}");
        // Every report starts from the scene file, even when the fault lies in a template that the
        // scene places.
        EXPECT_NE(err.find("scenes/test_scene.json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(SceneLoaderTest, AFailedLoadKeepsTheCurrentSceneAndLeaksNothing) {
    ASSERT_EQ(load(R"({"entities": [{"name": "Old"}]})"), "");
    // Counted after the first load, so the objects of the scene that must survive are part of the
    // baseline.
    int before = Object::liveCount();
    // The first entity is valid and the fault sits in the second, so a loader that built as it
    // read would already have made "New".
    EXPECT_NE(load(R"({"entities": [{"name": "New"}, {"components": [{"type": "Nope"}]}]})"), "");
    EXPECT_NE(tw->scene().find("Old"), nullptr);
    EXPECT_EQ(tw->scene().find("New", true), nullptr);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(SceneLoaderTest, NotJsonIsReportedNotCrashed) {
    // The text breaks off inside the array, as a half-written file would.
    std::string err = load("{\"entities\": [");
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, SaveThenLoadGivesTheSameScene) {
    // Covers the switches as well as the values: A is inactive and B's component is disabled, and
    // both states have to survive. A also refers forward to B, so ids must come back consistent
    // after saving.
    ASSERT_EQ(load(R"({"name": "t", "entities": [
        {"id": "a", "name": "A", "active": false, "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Gadget", "power": 4, "other": "b", "spawns": ["templates/ball.json"],
                         "onFire": [{"target": "b", "operation": "Gadget.SetCount", "argument": 5}]}]},
        {"id": "b", "name": "B", "components": [{"type": "Gadget", "enabled": false}]}]})"),
              "");
    nlohmann::json first = saveScene(tw->scene());
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(first.dump(), &errors)) << errors;
    // Compares two saved documents instead of two sets of entities, so anything that is saved but
    // not restored shows up as a difference.
    EXPECT_EQ(saveScene(tw->scene()), first);
    // Only values that differ from the defaults are written.
    auto comp = first["entities"][1]["components"][0];
    // The two keys are "type" and "enabled". The other fields of B's Gadget still have their
    // defaults, so a third key would mean that a default was written.
    EXPECT_EQ(comp.size(), 2u) << comp.dump();
}

TEST_F(SceneLoaderTest, EveryRegisteredTypeSurvivesASaveLoadRoundTrip) {
    std::string entities;
    // Walks the registry instead of a fixed list, so a newly registered type is covered without
    // touching this test. Each type gets an entity of its own and a component with no fields
    // given, which means it has to load from its defaults alone.
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (!entities.empty()) entities += ",";
        entities +=
            R"({"name": ")" + t->name + R"(", "components": [{"type": ")" + t->name + R"("}]})";
    }
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText("{\"entities\": [" + entities + "]}", &errors)) << errors;
    // The first save is the reference, not the text built above, because that text is not in the
    // form the saver writes.
    nlohmann::json saved = saveScene(tw->scene());
    ASSERT_TRUE(tw.loadSceneText(saved.dump(), &errors)) << errors;
    EXPECT_EQ(saveScene(tw->scene()), saved);
}

TEST_F(SceneLoaderTest, TemplatePlacingItselfIsAnErrorNotARecursion) {
    // The file names itself as its own child. This has its own message, apart from the limit on
    // how many files deep templates may place one another.
    tw.writeAsset("templates/loop.json",
                  R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
    std::string err = load(R"({"entities": [{"template": "templates/loop.json"}]})");
    EXPECT_NE(err.find("places itself inside itself"), std::string::npos) << err;
}

// Files that would exhaust the game: nesting, sheer size and templates multiplying each other.
class LoaderLimitsTest : public SceneLoaderTest {
protected:
    // Returns one entity wrapped around an empty one the given number of times, so the result is
    // levels + 1 entities deep: nested(1) is a named entity holding {}.
    static std::string nested(int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += R"({"name": "n", "children": [)";
        s += "{}";
        for (int i = 0; i < levels; ++i)
            s += "]}";
        return s;
    }
};

TEST_F(LoaderLimitsTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The limit is met from both sides. nested(64) is 65 entities deep and refused, nested(63) is
    // exactly 64 deep and loads. The refused text is only 131 JSON levels deep, two for the scene
    // and 129 for the entities, so it passes the 200-level limit on raw JSON and reaches the
    // entity check.
    std::string err = load(R"({"entities": [)" + nested(kMaxEntityDepth) + "]}");
    EXPECT_NE(err.find("entities nest deeper than 64 levels"), std::string::npos) << err;
    EXPECT_EQ(load(R"({"entities": [)" + nested(kMaxEntityDepth - 1) + "]}"), "");

    // Each entity level costs two JSON levels, an object and an array, so this is about 20000
    // deep. The limit on raw JSON nesting answers first, and the message differs for that reason.
    err = load(R"({"entities": [)" + nested(10000) + "]}");
    EXPECT_NE(err.find("nested deeper than 200 levels"), std::string::npos) << err;
}

TEST_F(LoaderLimitsTest, TemplatesMultiplyingEachOtherStopAtTheEntityLimit) {
    // Each file places the next one four times: 4^12 entities, if nothing stopped it.
    for (int i = 0; i < 12; ++i) {
        std::string next = R"({"template": "templates/x)" + std::to_string(i + 1) + R"(.json"})";
        // The last file has an empty list, so the chain ends after twelve files. That is below the
        // depth limit of 32 and no file places itself, which leaves the entity limit as the one to
        // stop the load.
        std::string kids = i == 11 ? "" : next + "," + next + "," + next + "," + next;
        tw.writeAsset("templates/x" + std::to_string(i) + ".json",
                      R"({"name": "X", "children": [)" + kids + "]}");
    }
    int before = Object::liveCount();
    std::string err = load(R"({"entities": [{"template": "templates/x0.json"}]})");
    EXPECT_NE(err.find("expands to more than 100000 entities"), std::string::npos) << err;
    // A ceiling, not an exact count: live objects may grow by less than twice the entity limit,
    // however many entities the templates would have expanded to.
    EXPECT_LT(Object::liveCount() - before, kMaxEntitiesPerLoad * 2);
}

TEST_F(LoaderLimitsTest, ALongChainOfTemplatesStops) {
    // Every file places the next and none repeats, so the check for a template inside itself never
    // applies and the depth limit has to stop the chain. The last one names c3000, which is not
    // written, but the load must be refused long before it gets there.
    for (int i = 0; i < 3000; ++i)
        tw.writeAsset(
            "templates/c" + std::to_string(i) + ".json",
            R"({"children": [{"template": "templates/c)" + std::to_string(i + 1) + R"(.json"}]})");
    std::string err = load(R"({"entities": [{"template": "templates/c0.json"}]})");
    EXPECT_NE(err.find("templates place templates more than 32 files deep"), std::string::npos)
        << err;
}

TEST_F(LoaderLimitsTest, EndlessFilesAndFoldersAreRefused) {
    nlohmann::json doc;
    std::string err;
    // This device never reaches an end of file, so reading it to the end would not return. The
    // second argument is the name the message uses in place of the path.
    EXPECT_FALSE(readJsonFile("/dev/zero", "zero", doc, err));
    EXPECT_NE(err.find("zero: is not a regular file"), std::string::npos) << err;
    // A plain file past the limit (sparse: nothing is written).
    std::filesystem::path big = tw.writeAsset("big.json", "");
    // One byte over the limit: 16 << 20 is 16777216, so the file gets 16777217 bytes.
    std::filesystem::resize_file(big, (std::uintmax_t{16} << 20) + 1);
    EXPECT_FALSE(readJsonFile(big, "big", doc, err));
    EXPECT_NE(err.find("big: larger than 16 MB"), std::string::npos) << err;
    EXPECT_FALSE(readJsonFile(tw->assetRoot(), "assets", doc, err));
    EXPECT_NE(err.find("assets: is a folder"), std::string::npos) << err;
}

// Files under assets/ that are not plain files inside it: a pipe would block the open, a
// link may lead out of the folder or round in a loop.
TEST_F(LoaderLimitsTest, OnlyPlainFilesInsideTheAssetsAreRead) {
    namespace fs = std::filesystem;
    fs::path root = tw->assetRoot();
    // Sits beside the assets folder and carries that folder's name, so worlds with different roots
    // do not share it.
    fs::path outside = root.parent_path() / (root.filename().string() + "_outside.json");
    tw.writeAsset("templates/real.json", R"({"name": "Real"})");
    { std::ofstream(outside) << R"({"name": "Outside"})"; }
    // Nothing ever opens the other end, so an ordinary open for reading would wait forever. The
    // loader has to find out what the path is before it opens it.
    ASSERT_EQ(::mkfifo((root / "templates/pipe.json").c_str(), 0600), 0);
    fs::create_symlink(outside, root / "templates/out.json");
    // A relative link is resolved from the folder that holds it, so this one leads back to
    // templates itself, and up/real.json is real.json by a longer path.
    fs::create_symlink("../templates", root / "templates/up");
    // Made while loop_b.json does not exist yet; a symbolic link needs no existing target, which
    // is what lets the two point at each other.
    fs::create_symlink("loop_b.json", root / "templates/loop_a.json");
    fs::create_symlink("loop_a.json", root / "templates/loop_b.json");
    fs::create_symlink("real.json", root / "templates/alias.json");
    struct Case {
        const char* path;
        const char* message;  // nullptr: loads
    };
    const Case cases[] = {
        {"templates/pipe.json", "templates/pipe.json: is not a regular file"},
        {"templates/out.json", "leads out of assets/ through a link"},
        {"templates/loop_a.json", "the asset path cannot be resolved"},
        {"templates/alias.json", nullptr},
        {"templates/up/real.json", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string err = load(std::string(R"({"entities": [{"template": ")") + c.path + R"("}]})");
        // Has to come before the searches below, because a null message cannot be passed to find.
        if (!c.message) {
            EXPECT_EQ(err, "");
            continue;
        }
        // The fault is reported at the key in the scene that names the path, not inside the file
        // it leads to.
        EXPECT_NE(err.find("$.entities[0].template: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // The file lies outside the assets folder, so the test that made it also removes it.
    fs::remove(outside);
}

// A template that failed is not read again for each place that names it: ten placements
// of ten placements of a broken file would otherwise read it a hundred times, and deeper
// fans grow by ten a level.
TEST_F(LoaderLimitsTest, AFailedTemplateIsReadOnce) {
    // Ends right after the colon, so the parse fails on every read.
    tw.writeAsset("templates/broken.json", R"({"name": )");
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::string(i ? "," : "") + R"({"template": "templates/broken.json"})";
    tw.writeAsset("templates/fan.json", R"({"name": "Fan", "children": [)" + ten + "]}");
    std::string err = load(R"({"entities": [{"template": "templates/fan.json"},
                                            {"template": "templates/broken.json"}]})");
    EXPECT_NE(err.find("templates/broken.json: not valid JSON"), std::string::npos) << err;
    // Mended on disk: the remembered failure stands, as a remembered success would.
    tw.writeAsset("templates/broken.json", R"({"name": "Mended"})");
    // This second load is what makes a repeated read visible: reading the file again would find
    // valid JSON and succeed, so the old message proves that the remembered failure was used. It
    // also shows that the memory outlasts a single load.
    std::string again = load(R"({"entities": [{"template": "templates/broken.json"}]})");
    EXPECT_NE(again.find("templates/broken.json: not valid JSON"), std::string::npos) << again;
}

// Raw bytes of a file that are not UTF-8 are escaped in the message that echoes them.
TEST_F(SceneLoaderTest, MessagesEscapeBytesThatAreNotUtf8) {
    struct Case {
        std::string raw, shown;
    };
    // Valid text passes through unchanged, and each byte of an invalid sequence becomes a
    // backslash, an x and two capital hex digits, so three such bytes turn into twelve characters.
    // Sequences that UTF-8 forbids are escaped even where the lead byte and length fit. The
    // literal for a, FF, b is split because a hex escape takes in every hex digit that follows,
    // and b is one.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xD0\x9C\xD1\x8F\xD1\x87", "\xD0\x9C\xD1\x8F\xD1\x87"},
        {"a\xFF"
         "b",
         "a\\xFFb"},
        {"\xC3", "\\xC3"},
        {"\xE0\x80\x80", "\\xE0\\x80\\x80"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeInvalidUtf8(c.raw), c.shown) << c.shown;
    // nlohmann refuses invalid UTF-8 inside strings, so the key comes from a parsed file
    // whose bytes are fine and a name that is written through the loader's message.
    nlohmann::json doc = nlohmann::json::parse(R"({"entities": [{}]})");
    doc["entities"][0]["bad\xFFkey"] = 1;
    // Takes a document that is already parsed, which skips the text stage that would have refused
    // this key.
    LoadReport r = loadSceneJson(doc, "scenes/raw.json", tw->scene(), tw->assets());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.text().find("unknown entity key \"bad\\xFFkey\""), std::string::npos) << r.text();
}

}  // namespace
}  // namespace sb

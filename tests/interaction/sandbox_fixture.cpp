/*
 * Builds the test map as JSON, loads it, and offers the taps, counts and spawns that the tests
 * use. loadMap writes the templates and passes unfinished scene text to loadToolMap, which closes
 * it, merges the extras and runs the first frame. World and sky taps both end in tapScreen, which
 * plays a whole press through the input module.
 */
#include "interaction/sandbox_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/scene/entity.h"
#include "platform/scene/template.h"

namespace sb::test {

namespace {
// Bodies float (no gravity) so that a push or a throw reads back as a clean velocity.
const char* kCrate = R"({"name": "Crate", "components": [
    {"type": "RigidBody", "mass": 2, "useGravity": false},
    {"type": "BoxCollider"}, {"type": "obj_rates"}]})";
const char* kBomb = R"({"name": "Bomb", "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]})";
}  // namespace

void SandboxTest::loadMap(const std::string& toolFields, const std::string& extraEntities) {
    // These first four have no body or collider; they only give the tool's lists something to
    // create and the tests a name to count.
    writeTemplate("prop", R"({"name": "Prop"})");
    writeTemplate("ragdoll", R"({"name": "Ragdoll", "tag": "dude"})");
    writeTemplate("special", R"({"name": "Special"})");
    writeTemplate("structure", R"({"name": "Structure"})");
    writeTemplate("crate", kCrate);
    writeTemplate("bomb", kBomb);
    // The tool must stay the last entity and itemSpawner_v2 its last component, since loadToolMap
    // closes the text and finds both by position. The text therefore stops right after a field
    // value.
    std::string scene = R"({"name": "Sandbox", "entities": [
      {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
       "transform": {"position": [0, 2, -10]}, "components": [{"type": "Camera"}]},
      {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"id": "centre", "name": "DeletionPoint", "transform": {"position": [0, 1, 0]}},
      {"id": "helper", "name": "Helper", "components": [{"type": "VectorHelper01"}]},
      {"id": "tool", "name": "Tool", "components": [{"type": "AudioSource"},
        {"type": "itemSpawner_v2",
         "itToSpawn_props": ["templates/prop.json", "templates/crate.json", null],
         "itToSpawn_bombs": ["templates/bomb.json"],
         "itToSpawn_ragdolls": ["templates/ragdoll.json"],
         "itToSpawn_special": ["templates/special.json"],
         "itToSpawn_structures": ["templates/structure.json"],
         "pointOfDeletion": "centre", "RadiusOfSphere": 5, "Vhelper": "helper",
         "swing": ["sounds/swing_1.wav"])";
    loadToolMap(scene, toolFields, extraEntities);
}

void SandboxTest::loadToolMap(std::string scene, const std::string& toolFields,
                              const std::string& extraEntities) {
    // The extra fields replace the tool's own (a file may give a key only once).
    nlohmann::json doc = nlohmann::json::parse(scene + "}]}]}");
    // Must run before the extra entities are appended, because back() has to be the tool here. A
    // key given in both places takes the value from toolFields.
    doc["entities"].back()["components"].back().update(
        nlohmann::json::parse("{" + toolFields + "}"));
    for (auto& e : nlohmann::json::parse("[" + extraEntities + "]"))
        doc["entities"].push_back(std::move(e));
    std::string errors;
    // A failed load returns from this helper at once, so the frame below is not run.
    ASSERT_TRUE(tw.loadSceneText(doc.dump(), &errors)) << errors;
    // The creation steps run in the first frame.
    tw.step(1);
}

itemSpawner_v2* SandboxTest::spawner() {
    return tool()->getComponent<itemSpawner_v2>();
}

void SandboxTest::tapScreen(Vector2 screen) {
    // A frame for the previous tap's touch to lift, then the frames of this one: down, and
    // up, which is when the tool acts.
    tw.step(1);
    input().scriptTap(screen);
    tw.step(2);
}

void SandboxTest::tapWorld(Vector3 point) {
    // Only the pixel is kept, not the depth: the tap hits whatever is nearest along that ray,
    // which may lie in front of the point.
    Vector3 s = camera()->worldToScreenPoint(point);
    tapScreen({s.x, s.y});
}

void SandboxTest::tapSky() {
    // One pixel below the full height keeps the tap inside the screen.
    tapScreen({static_cast<float>(tw->screenWidth()) / 2.0f,
               static_cast<float>(tw->screenHeight()) - 1.0f});
}

int SandboxTest::count(const std::string& name) {
    int n = 0;
    tw->scene().forEachEntity([&](Entity& e) {
        // A destroyed entity can stay in the scene until a later frame, so it is skipped to make
        // counts right straight after a deletion.
        if (e.name() == name && !e.isDestroyed()) ++n;
    });
    return n;
}

Entity* SandboxTest::spawn(const std::string& templateName, Vector3 position) {
    auto t = tw->assets().load<Template>("templates/" + templateName + ".json");
    // A missing template fails the test without stopping it, and the caller gets null.
    EXPECT_TRUE(t) << templateName;
    return t ? tw->instantiate(*t, position, Quaternion::identity()) : nullptr;
}

}  // namespace sb::test
